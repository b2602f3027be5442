/*
 * Derives a 3 x 3 projective matrix from four image corners and a real size, then maps points
 * through it in either direction. Compute must succeed before ImageToPlane or PlaneToImage can
 * answer; the first applies the matrix, the second its inverse. Loading the record's element drops
 * the matrix, so Compute has to run again afterwards.
 */
#include "image/engine/PerspectiveTransform.h"

#include "platform/xml/XMLArchive.h"

#include <opencv2/core.hpp>

#include <cmath>

IMPLEMENT_SERIAL(CPerspectiveTransform, CObject, 1)

CPerspectiveTransform::~CPerspectiveTransform()
{
    ReleaseMatrix();
}

void CPerspectiveTransform::ReleaseMatrix()
{
    // A matrix that is not owned is only forgotten, not deleted. Clearing pointer and flag
    // together makes a repeated call harmless.
    if (m_bOwner && m_pMatrix)
        delete m_pMatrix;
    m_pMatrix = nullptr;
    m_bOwner = 0;
}

namespace {
bool Apply(const cv::Mat& h, double x, double y, double& outX, double& outY)
{
    // The denominator of the projective division; near 0 the point has no finite image, and the
    // outputs stay untouched.
    const double w = h.at<double>(2, 0) * x + h.at<double>(2, 1) * y + h.at<double>(2, 2);
    if (std::fabs(w) < 1e-12)
        return false;
    outX = (h.at<double>(0, 0) * x + h.at<double>(0, 1) * y + h.at<double>(0, 2)) / w;
    outY = (h.at<double>(1, 0) * x + h.at<double>(1, 1) * y + h.at<double>(1, 2)) / w;
    return true;
}
} // namespace

BOOL CPerspectiveTransform::Compute()
{
    ReleaseMatrix();
    // Written as negated comparisons so that a NaN size is rejected too.
    if (!(m_Width > 0.0) || !(m_Height > 0.0))
        return FALSE;
    const cv::Point2f image[4] = {cv::Point2f(float(m_FL.x), float(m_FL.y)), cv::Point2f(float(m_FR.x), float(m_FR.y)),
                                  cv::Point2f(float(m_BL.x), float(m_BL.y)), cv::Point2f(float(m_BR.x), float(m_BR.y))};
    // Must keep the order of the image array, since corners are paired by index.
    const cv::Point2f plane[4] = {cv::Point2f(0.f, 0.f), cv::Point2f(float(m_Width), 0.f),
                                  cv::Point2f(0.f, float(m_Height)), cv::Point2f(float(m_Width), float(m_Height))};
    // Three corners on one line (or two equal) leave the system singular.
    cv::Mat a(8, 8, CV_64F, cv::Scalar(0.0));
    cv::Mat b(8, 1, CV_64F);
    for (int i = 0; i < 4; ++i) {
        const double x = image[i].x, y = image[i].y, u = plane[i].x, v = plane[i].y;
        double* r1 = a.ptr<double>(i);
        double* r2 = a.ptr<double>(i + 4);
        // Each corner gives two equations, from u = (h0 x + h1 y + h2) / (h6 x + h7 y + 1)
        // multiplied out. With x = 100, y = 50 and u = 20 the first row reads 100 h0 + 50 h1 + h2
        // - 2000 h6 - 1000 h7 = 20.
        r1[0] = x; r1[1] = y; r1[2] = 1; r1[6] = -x * u; r1[7] = -y * u;
        r2[3] = x; r2[4] = y; r2[5] = 1; r2[6] = -x * v; r2[7] = -y * v;
        b.at<double>(i) = u;
        b.at<double>(i + 4) = v;
    }
    cv::Mat solution;
    if (!cv::solve(a, b, solution, cv::DECOMP_LU))
        return FALSE;
    cv::Mat h(3, 3, CV_64F);
    for (int i = 0; i < 8; ++i)
        h.at<double>(i / 3, i % 3) = solution.at<double>(i);
    h.at<double>(2, 2) = 1.0;
    if (std::fabs(cv::determinant(h)) < 1e-12)
        return FALSE;
    // The new header shares the reference-counted data of h, which therefore outlives this
    // function.
    m_pMatrix = new cv::Mat(h);
    m_bOwner = 1;
    return TRUE;
}

bool CPerspectiveTransform::ImageToPlane(double x, double y, double& px, double& py) const
{
    return m_pMatrix && Apply(*m_pMatrix, x, y, px, py);
}

bool CPerspectiveTransform::PlaneToImage(double px, double py, double& x, double& y) const
{
    // The inverse is computed anew on each call; its overall scale does not matter because Apply
    // divides by w.
    return m_pMatrix && Apply(m_pMatrix->inv(cv::DECOMP_LU), px, py, x, y);
}

void CPerspectiveTransform::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CPerspectiveTransform"));
    if (!node)
        return;
    node->DataNodePoint(QStringLiteral("FL"), m_FL);
    node->DataNodePoint(QStringLiteral("FR"), m_FR);
    node->DataNodePoint(QStringLiteral("BL"), m_BL);
    node->DataNodePoint(QStringLiteral("BR"), m_BR);
    node->DataNodeDouble(QStringLiteral("Width"), m_Width);
    node->DataNodeDouble(QStringLiteral("Height"), m_Height);
    node->Close();
    // New corners make a computed matrix stale: it goes with the owner flag.
    if (ar.IsLoading())
        ReleaseMatrix();
}

/*
 * Runs OpenCV operations on the program's images and reports failures as a return value with a
 * stored reason. The in-place filters share one path: check the image, lay a matrix view over its
 * rows, compute into a separate matrix, and copy that back as the last step. An OpenCV exception
 * before the copy thus leaves the pixels as they were. FindDistanceMaximum only reads a top-down
 * copy, and SaveBitmapImage works on raw bits instead of a CDIB.
 */
#include "image/engine/ImageFilters.h"

#include "image/engine/ImageFilterSettings.h"
#include "platform/image/DIB.h"
#include "platform/image/MatView.h"
#include "platform/archive/WholeFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Kept per thread, so parallel filters don't overwrite each other's reason. Success doesn't clear
// it, so it is meaningful only right after a failure.
thread_local QString t_lastError;

// Returns false so that a caller can store the reason and leave in one statement.
bool Refuse(const QString& reason)
{
    t_lastError = reason;
    return false;
}

bool Failed(const cv::Exception& e)
{
    return Refuse(QString::fromStdString(e.what()));
}

bool Usable(const CDIB* image)
{
    return image && !image->IsEmpty();
}

// Gaussian and median smoothing and Laplace take only odd sizes; the
// settings allow even widths, which then use the next odd size.
int OddKernel(int k)
{
    // Setting the lowest bit raises an even size by one and keeps an odd one: 4 becomes 5, 5 stays
    // 5.
    return k < 1 ? 1 : (k | 1);
}

// Sizes below 1 are raised to 1 here, because OpenCV rejects an empty kernel.
int KernelWidth()
{
    const int k = ImageFilterSettings().kernelWidth;
    return k < 1 ? 1 : k;
}

} // namespace

QString ImageOpLastError()
{
    return t_lastError;
}

bool MorphologyImage(CDIB* image, int operation)
{
    if (!Usable(image))
        return Refuse(QStringLiteral("No image"));
    try {
        const int k = KernelWidth();
        const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
        const cv::Point anchor(k / 2, k / 2);
        const int iterations = ImageFilterSettings().iterations;
        cv::Mat view = BottomUpMatView(*image);
        cv::Mat result;
        // Dilate and erode are picked by hand because OpenCV numbers them the other way round
        // (erode 0, dilate 1). Only the codes from 2 upwards can be passed on unchanged.
        if (operation == MORPH_OP_DILATE)
            cv::dilate(view, result, element, anchor, iterations);
        else if (operation == MORPH_OP_ERODE)
            cv::erode(view, result, element, anchor, iterations);
        else
            cv::morphologyEx(view, result, operation, element, anchor, iterations);
        // The result has the view's size and type, so copyTo writes into the image's own memory.
        // With another size or type it would allocate new memory for the view and the image would
        // not change.
        result.copyTo(view);
        return true;
    } catch (const cv::Exception& e) {
        return Failed(e);
    }
}

bool SmoothImage(CDIB* image, int type)
{
    if (!Usable(image))
        return Refuse(QStringLiteral("No image"));
    try {
        const int k = KernelWidth();
        cv::Mat view = BottomUpMatView(*image);
        cv::Mat result;
        switch (type) {
        case SMOOTH_BLUR:
            // The box filter accepts even sizes, so the width is used here without OddKernel.
            cv::blur(view, result, cv::Size(k, k));
            break;
        case SMOOTH_GAUSSIAN:
            // Sigma 0: derived from the kernel size, as the old call did.
            cv::GaussianBlur(view, result, cv::Size(OddKernel(k), OddKernel(k)), 0.0, 0.0);
            break;
        case SMOOTH_MEDIAN:
            cv::medianBlur(view, result, OddKernel(k));
            break;
        default:
            return Refuse(QStringLiteral("Unknown smoothing type %1").arg(type));
        }
        result.copyTo(view);
        return true;
    } catch (const cv::Exception& e) {
        return Failed(e);
    }
}

bool LaplaceImage(CDIB* image)
{
    if (!Usable(image))
        return Refuse(QStringLiteral("No image"));
    try {
        // Laplace works per channel, as splitting and merging the planes did.
        cv::Mat view = BottomUpMatView(*image);
        cv::Mat work;
        // The response can be negative, so it is held in signed 16 bits; an 8-bit result would cut
        // every negative value to 0.
        cv::Laplacian(view, work, CV_16S, OddKernel(KernelWidth()));
        cv::Mat result;
        // Takes the magnitude and limits it to a byte: -40 becomes 40, -300 becomes 255.
        cv::convertScaleAbs(work, result, 1.0, 0.0);
        result.copyTo(view);
        return true;
    } catch (const cv::Exception& e) {
        return Failed(e);
    }
}

bool DifferenceImage(CDIB* a, const CDIB* b, CDIB* output, int threshold)
{
    if (!Usable(a) || !Usable(b))
        return Refuse(QStringLiteral("No image"));
    // B is read with A's layout; another size or depth would be read past.
    if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight() || a->GetBpp() != b->GetBpp())
        return Refuse(QStringLiteral("The images differ in size or channels"));
    try {
        cv::Mat viewA = BottomUpMatView(*a);
        // The view function wants a non-const image; B is only read through it.
        cv::Mat viewB = BottomUpMatView(const_cast<CDIB&>(*b));
        cv::Mat result;
        cv::absdiff(viewA, viewB, result);
        // The comparison is strict: with threshold 30 a difference of 30 gives 0 and 31 gives 255.
        cv::threshold(result, result, double(threshold), 255.0, cv::THRESH_BINARY);
        if (!output) {
            result.copyTo(viewA);
            return true;
        }
        // Checked before anything is written, so a refused output leaves A and the output
        // unchanged.
        if (output->IsEmpty() || output->GetWidth() != a->GetWidth() || output->GetHeight() != a->GetHeight() ||
            output->GetBpp() != a->GetBpp())
            return Refuse(QStringLiteral("The output image differs in size or channels"));
        cv::Mat viewOut = BottomUpMatView(*output);
        result.copyTo(viewOut);
        return true;
    } catch (const cv::Exception& e) {
        return Failed(e);
    }
}

CPoint FindDistanceMaximum(CDIB* image, double* maximum)
{
    // Set first, so that each failure return below leaves 0.0 in it.
    if (maximum)
        *maximum = 0.0;
    if (!Usable(image) || image->GetBpp() != 8) {
        Refuse(QStringLiteral("The distance maximum needs an 8-bit mask"));
        return CPoint(0, 0);
    }
    try {
        // Top-down, row 0 the top row, as the callers' coordinates run.
        const cv::Mat mask = CopyTopDown(*image);
        cv::Mat distance;
        // Measures each nonzero pixel's distance to the nearest zero pixel, so the largest value
        // marks the middle of the thickest part.
        cv::distanceTransform(mask, distance, cv::DIST_L2, 5);
        double maxValue = 0.0;
        cv::Point at;
        cv::minMaxLoc(distance, nullptr, &maxValue, nullptr, &at);
        if (maximum)
            *maximum = maxValue;
        // A maximum at (12, 7) is answered as (10, 5); within two pixels of the top or left edge a
        // coordinate becomes negative.
        return CPoint(at.x - 2, at.y - 2);
    } catch (const cv::Exception& e) {
        Failed(e);
        return CPoint(0, 0);
    }
}

bool SaveBitmapImage(const QString& path, int bytesPerPixel, const BYTE* bits, int width, int height)
{
    if (!bits || width <= 0 || height <= 0)
        return Refuse(QStringLiteral("No bitmap"));
    try {
        cv::Mat colour;
        switch (bytesPerPixel) {
        case 4:
            // The matrix only wraps the caller's bits, with rows following each other without
            // padding; the conversion then writes to memory of its own.
            cv::cvtColor(cv::Mat(height, width, CV_8UC4, const_cast<BYTE*>(bits)), colour, cv::COLOR_BGRA2BGR);
            break;
        case 3:
            // Already in the wanted channel order, so no copy is made; the bits must stay valid
            // until the encoding below is done.
            colour = cv::Mat(height, width, CV_8UC3, const_cast<BYTE*>(bits));
            break;
        case 2:
            // The file wants blue, green, red: converting to RGB would swap
            // red and blue in every saved picture.
            cv::cvtColor(cv::Mat(height, width, CV_8UC2, const_cast<BYTE*>(bits)), colour, cv::COLOR_BGR5652BGR);
            break;
        default:
            return Refuse(QStringLiteral("Bitmaps of %1 bytes per pixel are not saved").arg(bytesPerPixel));
        }
        // Encoded in memory, then written as a whole file: a failed write
        // keeps the earlier picture, and one marked read-only is not replaced.
        std::vector<uchar> encoded;
        // OpenCV chooses the encoder by the extension with its dot, so "a.b.png" gives ".png". An
        // extension without an encoder ends in a refusal, with no file written.
        const std::string suffix = "." + QFileInfo(path).suffix().toStdString();
        if (!cv::imencode(suffix, colour, encoded))
            return Refuse(QStringLiteral("Cannot write %1").arg(path));
        QString reason;
        if (!WriteWholeFile(path, QByteArray(reinterpret_cast<const char*>(encoded.data()), qsizetype(encoded.size())),
                            &reason))
            return Refuse(reason);
        return true;
    } catch (const cv::Exception& e) {
        return Failed(e);
    }
}

/*
 * Lets OpenCV work on pixels that are stored bottom-up. One function lays a header over the stored
 * rows; the other two flip vertically while copying out or in, so their callers see top-down
 * matrices.
 */
#include "platform/image/MatView.h"

#include "platform/image/DIB.h"

#include <opencv2/core.hpp>

namespace {

int MatType(const CDIB& image)
{
    return CV_8UC(int(image.GetBytes()));
}

} // namespace

cv::Mat BottomUpMatView(CDIB& image)
{
    if (image.IsEmpty())
        return {};
    return cv::Mat(int(image.GetHeight()), int(image.GetWidth()), MatType(image), image.GetLPDIBBITS(),
                   image.GetStorageWidth());
}

cv::Mat CopyTopDown(const CDIB& image)
{
    if (image.IsEmpty())
        return {};
    // The const_cast only builds a header for cv::flip to read from.
    const cv::Mat view(int(image.GetHeight()), int(image.GetWidth()), MatType(image),
                       const_cast<BYTE*>(image.GetLPDIBBITS()), image.GetStorageWidth());
    cv::Mat out;
    cv::flip(view, out, 0);
    return out;
}

bool CopyFromTopDown(const cv::Mat& mat, CDIB& image)
{
    if (mat.empty() || mat.dims != 2 || mat.depth() != CV_8U)
        return false;
    const int channels = mat.channels();
    if (channels != 1 && channels != 3 && channels != 4)
        return false;
    CDIB out;
    if (!out.InitDIB(mat.cols, mat.rows, channels * 8))
        return false;
    // This header already has the size and type cv::flip wants, so the flip writes straight into
    // the pixels of out instead of allocating.
    cv::Mat target = BottomUpMatView(out);
    cv::flip(mat, target, 0);
    // As one channel with a row per pixel, column 3 holds the fourth bytes. The reshape relies on
    // rows without gaps between them.
    if (channels == 4)
        target.reshape(1, target.rows * target.cols).col(3).setTo(0);
    image.TakePixels(out);
    return true;
}

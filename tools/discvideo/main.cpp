// discvideo FILE: writes the disc video with known motion (Motion-JPEG AVI,
// 25 frames/s) and prints each disc's drawn path and motion measures.
#include "tools/discvideo/DiscVideo.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: discvideo FILE.avi\n");
        return 2;
    }
    const sDiscVideo video = sDiscVideo::Standard();
    if (!video.Write(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "discvideo: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%d frames at %.0f/s, %dx%d, disc radius %d (area %d)\n", video.frames, video.fps, video.width,
                video.height, video.radius, video.DiscArea());
    std::printf("start x,y  step x,y  VCL  VSL  VAP  LIN  ALH  BCF\n");
    for (const sDiscPath& d : video.discs) {
        const sDiscTruth t = video.Truth(d);
        std::printf("%g,%g  %g,%g  %.1f  %.1f  %.1f  %.2f  %.2f  %.1f\n", d.x0, d.y0, d.vx, d.vy, t.vcl, t.vsl, t.vap,
                    t.lin, t.alh, t.bcf);
    }
    return 0;
}

// qrx_xwdbox FILE [W H]: reads an X window dump (xwd, 24 or 32 bits a pixel, ZPixmap) and prints
//   colours N background RRGGBB box X Y W H
// N the number of different colours (at most 1000 counted), the background (the colour of most
// corners) and the smallest rectangle holding every pixel that differs from it (0 0 0 0 when there
// is none), all within the top-left W x H pixels when given. The disc tests use it where
// ImageMagick cannot run (the system's ICU is hidden there).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {
std::uint32_t Be32(const std::vector<unsigned char>& d, std::size_t at)
{
    return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8
        | d[at + 3];
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: qrx_xwdbox FILE [W H]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> d(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 100) {
        std::fprintf(stderr, "qrx_xwdbox: %s is not a window dump\n", argv[1]);
        return 1;
    }
    const std::uint32_t header = Be32(d, 0);
    std::uint32_t width = Be32(d, 16), height = Be32(d, 20);
    const std::uint32_t bpp = Be32(d, 44), line = Be32(d, 48), ncolours = Be32(d, 76);
    const std::size_t start = std::size_t(header) + std::size_t(ncolours) * 12;
    if ((bpp != 32 && bpp != 24) || start + std::size_t(line) * height > d.size()) {
        std::fprintf(stderr, "qrx_xwdbox: unsupported dump (%u bits a pixel)\n", bpp);
        return 1;
    }
    if (argc == 4) {
        width = std::min(width, std::uint32_t(std::strtoul(argv[2], nullptr, 10)));
        height = std::min(height, std::uint32_t(std::strtoul(argv[3], nullptr, 10)));
    }
    const std::size_t step = bpp / 8;
    auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t at = start + std::size_t(y) * line + std::size_t(x) * step;
        return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16;
    };
    const std::uint32_t corners[4]
        = { pixel(0, 0), pixel(width - 1, 0), pixel(0, height - 1), pixel(width - 1, height - 1) };
    std::uint32_t background = corners[3];
    for (const std::uint32_t c : corners) {
        if (std::count(std::begin(corners), std::end(corners), c) >= 2) {
            background = c;
            break;
        }
    }
    std::set<std::uint32_t> colours;
    std::uint32_t left = width, top = height, right = 0, bottom = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t p = pixel(x, y);
            if (colours.size() < 1000) {
                colours.insert(p);
            }
            if (p != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (left > right) {
        std::printf("colours %zu background %06x box 0 0 0 0\n", colours.size(), background);
    } else {
        std::printf("colours %zu background %06x box %u %u %u %u\n", colours.size(), background, left, top,
            right - left + 1, bottom - top + 1);
    }
    return 0;
}

// quoxle-icon: renders an SVG picture centred on a transparent square, for desktop icons.
//   quoxle-icon PICTURE.svg SIZE OUT.png
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "tools/assets/SvgRenderer.h"

// Renders the picture twice: once at scale 1 to learn its natural size, then at the scale that
// makes its longer side fill the icon.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: quoxle-icon PICTURE.svg SIZE OUT.png\n";
        return 2;
    }
    try {
        const int size = std::stoi(argv[2]);
        if (size < 16 || size > 1024)
            throw std::runtime_error("SIZE must be 16 to 1024 pixels");
        const assets::RgbaImage natural = assets::SvgRenderer::RenderFile(argv[1], 1.0);
        // A natural size of 200 x 100 with SIZE 64 gives 64 / 200 = 0.32, so about 64 x 32 pixels,
        // placed at (0, 16).
        const double scale =
            static_cast<double>(size) / std::max(natural.Width(), natural.Height());
        const assets::RgbaImage picture = assets::SvgRenderer::RenderFile(argv[1], scale);
        // Caps the copied part at the square in case a rendered side comes out a pixel too long,
        // which also keeps the centring offsets from going negative.
        const int width = std::min(picture.Width(), size);
        const int height = std::min(picture.Height(), size);
        assets::RgbaImage icon(size, size);
        icon.Blit(picture, {0, 0, width, height}, (size - width) / 2, (size - height) / 2, 0);
        icon.SavePng(argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "quoxle-icon: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// quoxle-contact-sheet: draws every element of an atlas with its name into one PNG.
//   quoxle-contact-sheet ATLAS.json OUT.png
#include <iostream>

#include "tools/assets/ContactSheet.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quoxle-contact-sheet ATLAS.json OUT.png\n";
        return 2;
    }
    try {
        assets::ContactSheet::Draw(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "quoxle-contact-sheet: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// Writes the synthetic project images the command-line test decodes:
//   DIR/full.img   every record of the layout
//   DIR/short.img  cut 7 bytes into link object 6
#include <fstream>
#include <iostream>
#include <string>

#include "image_builder.h"

int main(int argc, char** argv) {
    using namespace qmx::project::testing;
    if (argc != 2) {
        std::cerr << "usage: make_project_image DIR\n";
        return 1;
    }
    const std::string dir = argv[1];
    qmx::common::Bytes image = buildImage();

    // cut becomes the byte offset where the LINK records start: the summed size (bytes times
    // count) of every kind listed before LINK; with no kind named LINK it would cover all kinds.
    std::size_t cut = 0;
    for (const BuilderKind& k : builderKinds()) {
        if (k.name == "LINK") break;
        cut += k.bytes * static_cast<std::size_t>(k.count);
    }
    // Past five whole link objects of 15 bytes each, then 7 bytes into the sixth: 75 + 7 = 82
    // bytes beyond the start of LINK.
    cut += 5 * 15 + 7;

    // Writes only the first n bytes of the image; the stream's state after the write reports both
    // a failed open and a failed write.
    auto write = [](const std::string& path, const qmx::common::Bytes& bytes, std::size_t n) {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(n));
        return static_cast<bool>(f);
    };
    // short.img is a prefix of the same image, so both files agree up to the cut.
    if (!write(dir + "/full.img", image, image.size()) || !write(dir + "/short.img", image, cut)) {
        std::cerr << "make_project_image: cannot write into " << dir << "\n";
        return 1;
    }
    return 0;
}

// qmxdecode IMAGE [-o LISTING]
//
// Lists a function-block project image. Without -o the listing goes to
// standard output as UTF-8; with -o it is written to LISTING as the tool's
// listing file (CP936, CR LF). Records that fail are logged to
// QMX7000ErrorLog.ini in the current directory and the listing goes on.
//
// Exit status: 0 the whole image was listed; 1 usage; 2 the image could not
// be read or the listing not written; 3 the listing is incomplete (the image
// is shorter than the layout, or a record failed).
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "common/error_log.h"
#include "common/records.h"
#include "platform/cp936.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "project/image.h"

namespace {

int usage() {
    std::cerr << "usage: qmxdecode IMAGE [-o LISTING]\n"
                 "  Lists a function-block project image as text: to standard output (UTF-8),\n"
                 "  or with -o to LISTING in the listing file format (CP936, CR LF).\n";
    return 1;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qmx;
    std::string imagePath, listingPath;
    bool toFile = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o") {
            if (toFile || i + 1 >= argc) return usage();
            toFile = true;
            listingPath = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return usage();
        } else if (imagePath.empty()) {
            imagePath = arg;
        } else {
            return usage();
        }
    }
    if (imagePath.empty() || (toFile && listingPath.empty())) return usage();

    // Only regular files: a device or pipe could feed bytes for ever.
    if (!platform::fileExists(imagePath)) {
        std::cerr << "qmxdecode: cannot read image '" << imagePath << "': no such regular file\n";
        return 2;
    }
    if (toFile && sameFile(imagePath, listingPath)) {
        std::cerr << "qmxdecode: the listing '" << listingPath << "' would overwrite the image\n";
        return 2;
    }
    common::Bytes image;
    try {
        image = platform::readWholeFile(imagePath);
    } catch (const Failure& f) {
        std::cerr << "qmxdecode: cannot read image '" << imagePath << "': " << f.what() << "\n";
        return 2;
    }

    project::Listing listing(1);
    common::ErrorLog log;
    // Fresh records per run.
    common::SysInfoRecord sysInfo;
    common::AIZeroFull ai;
    project::DecoderState state(sysInfo, ai);
    project::PrinterContext ctx{listing, log, state, listing.number()};
    project::DecodeResult r = project::decodeImage(ctx, image);
    listing.close();

    if (toFile) {
        try {
            platform::writeWholeFile(listingPath, listing.bytes());
        } catch (const Failure& f) {
            std::cerr << "qmxdecode: cannot write listing '" << listingPath << "': " << f.what() << "\n";
            return 2;
        }
    } else {
        std::string text = platform::cp936ToUtf8(listing.bytes());
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        if (std::ferror(stdout)) {
            std::cerr << "qmxdecode: cannot write the listing to standard output\n";
            return 2;
        }
    }

    int status = 0;
    if (!r.complete) {
        std::cerr << "qmxdecode: the image holds " << r.imageBytes << " of the " << r.layoutBytes
                  << " bytes of a project image; it ends ";
        if (r.endRecordBytes > 0)
            std::cerr << "inside " << project::recordName(r.endKind, r.endNumber) << " (" << r.endRecordBytes
                      << " of " << project::recordKind(r.endKind).recordBytes << " bytes)";
        else
            std::cerr << "before " << project::recordName(r.endKind, r.endNumber);
        std::cerr << "; " << r.recordsMissing << " records were not listed\n";
        status = 3;
    } else if (r.imageBytes > r.layoutBytes) {
        std::cerr << "qmxdecode: note: the image has " << (r.imageBytes - r.layoutBytes)
                  << " bytes after the last record; they were not read\n";
    }
    if (ctx.failures > 0) {
        std::cerr << "qmxdecode: " << ctx.failures << " record(s) could not be listed in full; see "
                  << common::kMainLogName << "\n";
        status = 3;
    }
    return status;
}

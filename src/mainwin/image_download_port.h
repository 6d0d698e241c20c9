#pragma once
// Offered by mainwin to images.
// The main window's part of the write that an
// image or order download queues.
namespace qmx::mainwin {

class ImageDownloadPort {
public:
    virtual ~ImageDownloadPort() = default;
    // Queues the system-information write without asking: false when a box
    // refused it (its message shown) and nothing was queued.
    virtual bool cmdSetPara_Vk() = 0;
};

}  // namespace qmx::mainwin

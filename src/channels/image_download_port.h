#pragma once
// Offered by channels to images.
// The channel services' part of the write
// that an image or order download queues, each step as its button queues
// it.
namespace qmx::channels {

class ImageDownloadPort {
public:
    virtual ~ImageDownloadPort() = default;
    // The AI sensor types.
    virtual void Command3_Click() = 0;
    // The AQ channel kinds.
    virtual void bt_WriteAQType_Click() = 0;
    // The AQ zero and full points as the downloads write them: the zero
    // points first, then the full points, on the serial line's or the
    // network's job.
    virtual void queueAQZeroFullDownload(bool serial) = 0;
    // The AQ engineering values.
    virtual void bt_AQAdjust_Click() = 0;
    // The internal calibration values.
    virtual void Cmd_LeiCheck_Click() = 0;
};

}  // namespace qmx::channels

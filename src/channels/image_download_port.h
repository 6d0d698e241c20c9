#pragma once
// Offered by channels to images: the channel services' part of the write
// that an image or order download queues, each step as its button queues
// it (the AQ zero/full pair comes through AqPairPort).
namespace qmx::channels {

class ImageDownloadPort {
public:
    virtual ~ImageDownloadPort() = default;
    // The AI sensor types.
    virtual void Command3_Click() = 0;
    // The AQ channel kinds.
    virtual void bt_WriteAQType_Click() = 0;
    // The download fills the AQ views from the file itself: the next kind
    // write's reply (or its time-out) leaves the views as they are.
    virtual void skipNextAqViewRefresh() = 0;
    // The AQ engineering values.
    virtual void bt_AQAdjust_Click() = 0;
    // The internal calibration values.
    virtual void Cmd_LeiCheck_Click() = 0;
};

}  // namespace qmx::channels

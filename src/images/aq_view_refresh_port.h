#pragma once
// Offered by images to channels.
// The image download writes the AQ kinds itself and then fills the AQ
// views from the file: the views must not follow the kind write's reply
// that one time.
namespace qmx::images {

class AqViewRefreshPort {
public:
    virtual ~AqViewRefreshPort() = default;
    // Whether the download asked to skip the next refresh of the AQ views;
    // the request is spent either way.
    virtual bool takeAqViewRefreshSkip() = 0;
};

}  // namespace qmx::images

#pragma once
// Offered by images to mainwin (the main window's start-up): the order
// data of the command line and the production buttons of the window.
#include <string>

namespace qmx::images {

class OrderPort {
public:
    virtual ~OrderPort() = default;

    // This edition has no production service: its buttons are hidden.
    virtual void hideProductionButtons() = 0;
    // No order, no file, no versions, no device number; the AQ view
    // refreshes.
    virtual void resetOrder() = 0;
    // The command line becomes the order text, as it stands.
    virtual void setOrderText(const std::string& text) = 0;
    // Parses the order text and applies it.
    virtual void analyseOrderText() = 0;
};

}  // namespace qmx::images

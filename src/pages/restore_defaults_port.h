#pragma once
// Offered by pages to images.
// The restore of the device's defaults that the
// firmware chain asks for after a new main program.
namespace qmx::pages {

class RestoreDefaultsPort {
public:
    virtual ~RestoreDefaultsPort() = default;
    // As the parameter pages' button does it.
    virtual void Cmd_SetDefault_Click() = 0;
};

}  // namespace qmx::pages

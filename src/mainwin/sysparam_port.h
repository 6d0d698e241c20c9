#pragma once
// Offered by mainwin to pages: the read-back of the system parameters
// that the restore of the stored parameters queues under itself.
namespace qmx::mainwin {

class SysParamPort {
public:
    virtual ~SysParamPort() = default;
    // The read-back of the system parameters ("读取"), as its button does it.
    virtual void cmdGetSys_Click() = 0;
};

}  // namespace qmx::mainwin

#pragma once
// Offered by mainwin to channels and pages.
// The main window's system parameters as whole operations: the write that
// an enable button of a channel starts, and the read-back that the restore
// of the stored parameters queues under itself.
namespace qmx::mainwin {

class SysParamPort {
public:
    virtual ~SysParamPort() = default;
    // The system-parameter write ("写入"), as its button does it.
    virtual void cmdSetPara_Click() = 0;
    // The read-back of the system parameters ("读取"), as its button does it.
    virtual void cmdGetSys_Click() = 0;
};

}  // namespace qmx::mainwin

#pragma once
// The parameter pages' controls on the main window: the page openers, the
// Profibus state, the stored-parameter commands and the restore of selected
// parameter groups. The pages themselves are windows of their own.
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::pages {

struct PagesPanel {
    explicit PagesPanel(ui::Form& form) : form_(form) {
        auto button = [](ui::CommandButton& b, const char* text, bool enabled = true) {
            b.setCaption(text);
            b.setEnabled(enabled);
        };
        button(btSlaveShow, "查看从设备", false);
        button(btShowZigBee, "查看ZigBee参数", false);
        button(btReadProfibus, " Profibus 状态读", false);
        ckProfibus.setCaption("关闭");
        button(Command_Store, "保存参数", false);
        button(Command_Resume, "恢复参数", false);
        button(Cmd_SetDefault, "恢复默认参数", false);
        static const char* const kGroups[8] = {"恢复控制参数", "SM掉电保持区", "从设备参数",
                                               "恢复描述参数", "恢复设备参数", "恢复转发参数",
                                               "ZigBee参数",   "恢复冗余参数"};
        for (int i = 0; i < 8; ++i) Check_SysParam[i].setCaption(kGroups[i]);
        button(Cmd_ResumeParam, "恢复选中参数");
        button(bt_Ctrl, "控制");
        button(bt_Resend, "转发");
        button(bt_Rongyu, "冗余");
        button(bt_SM, "SM");
    }
    PagesPanel(const PagesPanel&) = delete;
    PagesPanel& operator=(const PagesPanel&) = delete;

private:
    ui::Form& form_;

public:
    ui::CommandButton btSlaveShow{form_, "btSlaveShow"};
    ui::CommandButton btShowZigBee{form_, "btShowZigBee"};
    ui::CommandButton btReadProfibus{form_, "btReadProfibus"};
    ui::CheckBox ckProfibus{form_, "ckProfibus"};
    ui::CommandButton Command_Store{form_, "Command_Store"};
    ui::CommandButton Command_Resume{form_, "Command_Resume"};
    ui::CommandButton Cmd_SetDefault{form_, "Cmd_SetDefault"};
    ui::ControlArray<ui::CheckBox> Check_SysParam{form_, "Check_SysParam", 8};
    ui::CommandButton Cmd_ResumeParam{form_, "Cmd_ResumeParam"};
    // The page openers of the frame "Flash参数指示", enabled at all times.
    ui::CommandButton bt_Ctrl{form_, "bt_Ctrl"};
    ui::CommandButton bt_Resend{form_, "bt_Resend"};
    ui::CommandButton bt_Rongyu{form_, "bt_Rongyu"};
    ui::CommandButton bt_SM{form_, "bt_SM"};
};

}  // namespace qmx::pages

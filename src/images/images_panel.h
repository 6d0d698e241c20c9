/*
 * Binds the image, firmware and production controls to the main window's form by their names, and
 * the constructor gives each button its caption and starting enabled state; the images and
 * production code reach the controls through these public members.
 */
#pragma once
// The image files, firmware download and production service on the main
// window. This edition keeps them disabled (the production buttons are
// hidden at start-up).
#include "ui/controls.h"
#include "ui/form.h"

namespace qmx::images {

struct ImagesPanel {
    explicit ImagesPanel(ui::Form& form) : form_(form) {
        // Buttons are enabled unless told otherwise: the image and upgrade buttons pass false,
        // while the order, final-test and upload buttons keep the default.
        auto button = [](ui::CommandButton& b, const char* text, bool enabled = true) {
            b.setCaption(text);
            b.setEnabled(enabled);
        };
        txtISOAddr.setEnabled(false);
        button(cmdSave, "保存为镜像", false);
        button(cmdRead, "浏览镜像", false);
        button(ReadTxt, "导入参数", false);
        button(ReadTxtAndDown, "导入并下载", false);
        button(bt_FindUpdataFile, "浏览升级文件", false);
        button(bt_Updata, "升级", false);
        button(cmd_DownOrderInfo, "下订单参数");
        button(cmd_DownOAPara, "下载终调参数");
        button(Cmd_TransPara, "上传参数");
        button(Command1, "测试(AQ输出)");
        Command1.setVisible(false);
    }
    ImagesPanel(const ImagesPanel&) = delete;
    ImagesPanel& operator=(const ImagesPanel&) = delete;

private:
    // Declared ahead of the controls so it is bound before their initializers pass it on; below
    // them it would reach them unbound.
    ui::Form& form_;

public:
    ui::TextBox txtISOAddr{form_, "txtISOAddr"};
    ui::CommandButton cmdSave{form_, "cmdSave"};
    ui::CommandButton cmdRead{form_, "cmdRead"};
    ui::CommandButton ReadTxt{form_, "ReadTxt"};
    ui::CommandButton ReadTxtAndDown{form_, "ReadTxtAndDown"};
    ui::CommandButton bt_FindUpdataFile{form_, "bt_FindUpdataFile"};
    ui::CommandButton bt_Updata{form_, "bt_Updata"};
    ui::CommandButton cmd_DownOrderInfo{form_, "cmd_DownOrderInfo"};
    ui::CommandButton cmd_DownOAPara{form_, "cmd_DownOAPara"};
    ui::CommandButton Cmd_TransPara{form_, "Cmd_TransPara"};
    ui::TextBox txt_UpdataAddr{form_, "txt_UpdataAddr"};
    ui::CommandButton Command1{form_, "Command1"};
};

}  // namespace qmx::images

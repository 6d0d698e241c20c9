#pragma once
// The main window's write-back of the system information: the write button
// (F7) with its checks and job sequences, the copy of the window into the
// record, the long and short write blocks on both links, DeviceID and
// PD_Tag, MAC address and gateway.
//
// The window composes this part with the link and calls wire(), which
// connects the buttons and follows the channel enables; registerMainWindow
// adds the rows of these jobs. The channel boxes the block carries and the
// channel writes queued with it come through the channels' SysWritePort,
// the AQ zero/full pair through their AqPairPort. It offers the image
// downloads their part of the write (ImageDownloadPort).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/bytes.h"
#include "common/error_log.h"
#include "common/refused_box.h"
#include "channels/aq_pair_port.h"
#include "channels/syswrite_port.h"
#include "link/engine.h"
#include "mainwin/image_download_port.h"
#include "mainwin/main_state.h"
#include "mainwin/shell_panel.h"
#include "mainwin/sysinfo_panel.h"
#include "mainwin/syswrite_text.h"
#include "platform/dialogs.h"

namespace qmx::mainwin {

// Texts the user sees.
inline constexpr const char* kHardwareNumberText = "硬件版号位数不正确";
inline constexpr const char* kPrjvalErrorText = "工程校准值错误！";
inline constexpr const char* kPrjvalErrorBlockText = "工程校准值错误!";
inline constexpr const char* kPrjvalRangeText = "工程校准值超出范围!";
inline constexpr const char* kParamEmptyText = "部分参数为空，不能写入！请核查后再操作";
inline constexpr const char* kWritingSysInfoText = "正在设置系统信息，请稍候";
inline constexpr const char* kMacBoxErrorSuffix = "号地址书写错误";
inline constexpr const char* kPdTagReadOkText = "读DeviceID、PDTag成功";
// A serial number from 4096 on does not fit the automatic MAC pattern; the
// device's own MAC is kept, and without one nothing is written.
inline constexpr const char* kNoMacToKeepText = "序列号大于4095，无法自动生成MAC地址，且未读到设备的MAC地址，不能写入MAC";
// The DeviceID/PD_Tag write found no block freshly read from the device.
inline constexpr const char* kNoTagBlockText = "未读到设备的DeviceID、PDTag数据块，DeviceID、PDTag未写入";

// How long the tag read ahead of a network tag write holds the pump.
inline constexpr std::int32_t kTagReadWaitMs = 5000;

// The PD_Tag of the long block and of the tag writes: the text packed as
// the field holds it, refused (common::BoxRefused) when it needs more than
// the field's 32 bytes.
TagField pdTagField(ui::TextBox& box, std::uint8_t pad);

class Form1SysWrite final : public ImageDownloadPort {
public:
    // Forgets the blocks and the MAC read from a device, as in a new
    // program; for a host that runs one window many times over.
    void resetForNewRun() {
        pdTagBuf_.clear();
        tagWriteBase_.reset();
        macRead_.reset();
    }

    Form1SysWrite(link::Engine& engine, MainState& state, SysInfoPanel& panel, ShellPanel& shell,
                  platform::Dialogs& dialogs, common::ErrorLog& log, channels::SysWritePort& channels,
                  channels::AqPairPort& aqPairs);

    // Connects the write button, the MAC button, options and boxes and the
    // gateway button; a channel enable toggled writes the system
    // parameters as the write button does, and new sensor types
    // acknowledged over the network are followed by the read-back.
    void wire();

    // ---- the write command
    // The write button and F7.
    void cmdSetPara_Click();
    // The write with one channel's enable changed to `flag`: the enable
    // button's. The enable is the record's only once the write is queued.
    void cmdSetPara_Click(int channel, std::uint8_t flag);
    // ---- ImageDownloadPort: true when the write was queued
    bool cmdSetPara_Vk() override;
    bool CheckParam();

    // ---- window into record, record into blocks
    // Every box goes to the device as the window shows it, or the write is
    // refused before anything is queued: the conversions below take each
    // box into its field, and a value the field cannot hold as it stands
    // is refused with the field's range (common::BoxRefused), never cut to
    // fit nor left at the device's old value.
    //
    // Copies the window into the record, all of it or nothing: a box that
    // does not convert is refused (named, selected, its message shown, the
    // failure logged), the record is left as it was and the result is false.
    bool ChangeParameter();
    // The record the window makes of `base`, as the copy converts it; the
    // first box that does not convert is thrown.
    common::SysInfoRecord windowRecord(const common::SysInfoRecord& base);
    // The series as the serial number keeps it in four digits: 0 to 9999.
    std::int32_t seriesValue();
    // The boxes the block takes only when it is sent, converted as its
    // builder converts them: port 2's error count, interval and wait time;
    // in the long block also the MAC (`mac`: the texts its boxes will
    // hold), the AQ kinds, the alarm limits, the hardware number inside the
    // DeviceID and the PD_Tag. The first one that does not convert is
    // thrown.
    void convertBlockBoxes(bool longBlock, const std::array<std::string, 6>& mac);

    // ---- the builders: each fills the request its job sends, under its own
    // trap, and says whether the request is complete (false: nothing goes
    // out and the job ends by its time-out).
    // Job 4 on either link: the long or the short block, by type and version.
    bool WriteSysInfo(link::Job& j);
    // The serial frames of job 4 (the long one carries the first 213 bytes
    // of the block) and the network blocks of 10003/4.
    bool SetSysInfoFix(link::Request& out);
    bool SetSysInfo(link::Request& out);
    bool StoreSysInfoFix(link::Request& out);
    bool StoreSysInfo(link::Request& out);

    // ---- DeviceID and PD_Tag
    // Serial command 22: the DeviceID and PD_Tag from the boxes.
    bool SetPdtag(link::Request& out);
    // Network 10010/1: the block the read ahead of it brought back, with
    // the DeviceID and PD_Tag from the boxes.
    bool StorePDTag(link::Request& out);
    // serial replies 21 and 22 (the reply's payload), inside the reply
    // handler's trap
    void DecodePdtagSerial21(common::ByteView payload);
    void ShowPdTagSerial22(common::ByteView payload);
    // network read reply of object 10010 subindex 2: the base of a tag
    // write while one is being prepared, else shown; ends the wait of a
    // read that held the pump for it
    void OnDeviceTagRead(common::ByteView payload, link::Reply* reply = nullptr);
    void DistributePDTagandDeviceID();
    const common::Bytes& PdTagBuf() const { return pdTagBuf_; }

    // ---- MAC address and gateway
    void bt_MAC_Click();
    void ophandornot_Click(int index);
    void txt_MAC_GotFocus(int index);
    void bt_NetGate_Click();
    // The same six bytes (serial command 36, network 10003/19) and eight
    // bytes (serial command 78, network 14000/7) on both links.
    bool WriteMAC(link::Request& out);
    bool WriteNetGate(link::Request& out);
    // The gateway block from its eight boxes; the first box that does not
    // convert is thrown as common::BoxRefused.
    std::array<std::uint8_t, 8> netGateBlock();
    // The replies of the MAC and gateway reads, from their payload.
    void DistributeMAC(common::ByteView payload);
    void DistributeNetGate(common::ByteView payload);

    // The link was started or another device chosen: what was read from a
    // device before belongs to another one.
    void linkStarted();

private:
    // Whether MAC box i holds a hex byte; if not, the box is selected and
    // the message shown.
    bool macBoxValid(int i);
    void message(const std::string& text, const std::string& title,
                 platform::MessageIcon icon = platform::MessageIcon::None);
    // Year, month and day of the production date as the window shows it,
    // or as the record holds it when the date control could not show it.
    struct Date {
        int year, month, day;
    };
    Date productionDate() const;
    // The engineering value check of the long block's builder: false after
    // the message.
    bool checkPrjval(int i, const char* notNumberText, std::int16_t* value);
    // The engineering values as the write button checks them: false after
    // the refusal of the first box that fails, its message shown, the box
    // selected and brought into view.
    bool prjvalsPass();

    // What a press of the write leaves behind, worked out on copies: the
    // record as the write will send it, and the serial number and DeviceID
    // it composes. Nothing of it is kept until its write is queued.
    struct Draft {
        common::SysInfoRecord record;
        std::string serialNumber, deviceId;
        bool longBlock = false;
    };
    // The write button's draft (the enable of `enable`, when given, changed
    // in it), or nothing after a refusal or a failed check, its message
    // shown.
    struct EnableChange {
        int channel;
        std::uint8_t flag;
    };
    std::optional<Draft> clickDraft(const std::optional<EnableChange>& enable);
    // The production variant's draft, without the button's checks.
    std::optional<Draft> productionDraft();
    // The series converted, then the serial number and the DeviceID composed
    // into `d` from the window in `style`: false after the series' refusal.
    bool composeIds(Draft& d, DeviceIdStyle style, const std::string& hardware);
    // The window copied into the draft's record and every box of the write's
    // jobs converted: false after the refusal of the first box that does not
    // convert. The production variant queues the AQ channel-type and alarm
    // writes with either block; the command queues them, and the gateway
    // write, with the short one.
    bool takeWindow(Draft& d, bool production);
    // The draft becomes the record and the window's serial number and
    // DeviceID: called once its write is queued.
    void keep(const Draft& d);
    void writeSysParams(const std::optional<EnableChange>& enable);
    // The boxes of the block and of the writes queued with it, converted
    // before anything is queued, each under its builder's trap: with
    // `sideWrites` the AQ channel types and the alarm limits, with
    // `gateway` the gateway. False after the refusal of the first box that
    // does not convert.
    bool writeBoxesConvert(bool longBlock, bool sideWrites, bool gateway, const std::array<std::string, 6>& mac);
    // A conversion of the command's boxes under `tag`: false after the
    // refusal, shown on the window's page of the box.
    bool converted(std::string_view tag, const std::function<void()>& convert);
    // The six texts of the automatic MAC of `series` at the production
    // date, or nothing when the boxes keep theirs: a MAC set by hand, or a
    // series too large for the pattern.
    std::optional<std::array<std::string, 6>> automaticMacTexts(std::int32_t series) const;
    // The texts the MAC boxes will hold once the automatic MAC of `series`
    // is filled in.
    std::array<std::string, 6> macTexts(std::int32_t series) const;
    // The automatic MAC into its boxes, when chosen; false when the serial
    // number is too large for it and the boxes do not show the MAC the
    // device reported. Throws the series box when it does not convert.
    bool automaticMac();
    // The block; false when a check stopped it (after its message). Fails
    // through Failure for conversions. `serialLong` turns the first sixteen
    // characters of txtDevID into "0" as the serial long write does.
    bool buildBlock(common::Bytes& block, bool longBlock, bool serialLong);
    bool sendSerialBlock(link::Request& out, bool longBlock, const char* tag);
    bool storeNetBlock(link::Request& out, bool longBlock, const char* tag);
    bool anyMixedSensor() const;
    // The channel writes the command queues (AQ channel types: pushes 39/38
    // or 28/29; sensor types: pushes 5), each in a trap of its own under its
    // button's tag: the command goes on whatever they do.
    void queueAQKinds();
    void queueSensorTypes();

    link::Engine& link_;
    link::LinkState& ls_;
    link::LinkPanel& lp_;
    MainState& st_;
    SysInfoPanel& f_;
    ShellPanel& shell_;
    platform::Dialogs& dialogs_;
    common::ErrorLog& log_;
    channels::SysWritePort& channels_;
    channels::AqPairPort& aqPairs_;

    common::Bytes pdTagBuf_;
    // The block of object 10010 that the read ahead of a network
    // DeviceID/PD_Tag write brought back; used once.
    std::optional<common::Bytes> tagWriteBase_;
    // The MAC the device reported last.
    std::optional<std::array<std::uint8_t, 6>> macRead_;
};

}  // namespace qmx::mainwin

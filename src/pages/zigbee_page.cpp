/*
 * Edits the device's ZigBee parameters through the shared page state. ShowZigbeeParam copies the
 * state into the controls and makes them live. takeAndQueue copies them back, checks them and
 * queues the write job, and WriteZigbeeParam builds the request from the state alone. Edit
 * handlers keep boxes in shape while typing: hex boxes at two characters, the device number within
 * 16 bits, and the chain address within 0..255, which is stored at once. A separate dialog edits
 * four timing words; its hidden Text5 reports Ok as "1", and an Ok stores them and runs the page's
 * write.
 */
#include "pages/zigbee_page.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "common/numconv.h"
#include "common/refused_box.h"
#include "link/job_pair.h"
#include "pages/page_cycle.h"
#include "pages/jobs_port.h"
#include "platform/event_loop.h"

namespace qmx::pages {

namespace {

constexpr int kChannelBoxes = 16, kHexBoxes = 8;
constexpr int kFirstChannelBit = 11;  // box j is channel 11 + j
// The top of an unsigned 16-bit word: the dialog's boxes accept 0 through 65535 while typing, and
// the lower bounds wait for Ok.
constexpr std::int64_t kWordMax = 65535;

const char* const kAtLeast50 = "该数据不合法，请重新输入。该值至少为50";
const char* const kInvalid = "该数据不合法，请重新输入";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Characters, not bytes: a box counts what the user typed.
std::size_t charCount(const std::string& s) {
    // A byte of the form 10xxxxxx continues a UTF-8 character, so only lead bytes are counted:
    // "一2" is four bytes and two characters.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
std::string firstChars(const std::string& s, std::size_t n) {
    // Keeps the first n characters: the loop stops on the lead byte of character n, counting from
    // 0. So "ABC" with n = 2 stops at index 2 and gives "AB", and a shorter text comes back whole.
    std::size_t seen = 0, i = 0;
    for (; i < s.size(); ++i)
        if ((s[i] & 0xC0) != 0x80 && seen++ == n) break;
    return s.substr(0, i);
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A box of at most two hexadecimal digits; empty reads 0.
std::uint8_t hexByte(const std::string& s) {
    // No digit check here; the only caller passes text that hexSyntax accepted. Or-ing 0x20 lowers
    // A-F, so "1F" gives 1*16 + 15 = 31, and longer text keeps only its low 8 bits through the
    // cast.
    unsigned v = 0;
    for (char c : s) v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    return static_cast<std::uint8_t>(v);
}

// No leading zero: 5 shows as "5" and 171 as "AB", and hexByte reads either form back to the same
// byte.
std::string upperHex(std::uint8_t b) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string s;
    if (b >= 16) s += kDigits[b >> 4];
    s += kDigits[b & 0x0F];
    return s;
}

// The number a dialog box holds, -1 for none.
std::int64_t boxValue(const ui::TextBox& box) {
    // A negative whole number comes back as it is, so callers treat it like -1 by comparing
    // against 0 or 50.
    const common::WholeText w = common::wholeText(box.text());
    return w.kind == common::WholeKind::Whole ? w.value : -1;
}

}  // namespace

// ===================================================================
// The dialog of timing words
// ===================================================================

ZigbeeAdvanceParam::ZigbeeAdvanceParam(link::Engine& engine) : ui::Form("ZigbeeAdvanceParam"), e_(engine) {
    setCaption("Zigbee高级参数配置");
    Frame1.setCaption("高级参数");
    Cmd_Ok.setCaption("确定");
    Cmd_Cancel.setCaption("取消");
    Text5.setVisible(false);
    // Text5 is the dialog's hidden result: "0" on load and on cancel, and "1" only after
    // Cmd_Ok_Click's checks pass. Cmd_Advance_Click reads it once the dialog is done.
    onLoad = [this] { Text5.setText("0"); };
    Text1.onChange = [this] { Text1_Change(); };
    Text2.onChange = [this] { Text2_Change(); };
    Text3.onChange = [this] { Text3_Change(); };
    Text4.onChange = [this] { Text4_Change(); };
    Cmd_Ok.onClick = [this] { Cmd_Ok_Click(); };
    Cmd_Cancel.onClick = [this] { Cmd_Cancel_Click(); };
    endDesign();
}

void ZigbeeAdvanceParam::keepInRange(ui::TextBox& box, const char* message, const char* fallback) {
    const std::int64_t v = boxValue(box);
    // Only 0..65535 is checked here, so a value under 50 stays until Ok refuses it. The fallback
    // is itself in range, so its own change event stops here.
    if (v >= 0 && v <= kWordMax) return;
    e_.message(message);
    box.setText(fallback);
}

void ZigbeeAdvanceParam::Text1_Change() {
    // Only Text1 trims blanks. The trimmed rewrite comes back through this handler, which then
    // turns empty text into "0" or checks the range.
    const std::string t = trimmed(Text1.text());
    // Each rewrite raises the change again, which checks what it wrote.
    if (t != Text1.text()) {
        Text1.setText(t);
    } else if (t.empty()) {
        Text1.setText("0");
    } else {
        keepInRange(Text1, kAtLeast50, "50");
    }
}

void ZigbeeAdvanceParam::Text2_Change() { keepInRange(Text2, kAtLeast50, "50"); }
void ZigbeeAdvanceParam::Text3_Change() { keepInRange(Text3, kInvalid, "0"); }
void ZigbeeAdvanceParam::Text4_Change() { keepInRange(Text4, kInvalid, "0"); }

void ZigbeeAdvanceParam::Cmd_Ok_Click() {
    // The boxes are checked in order. The first failure shows its message and returns with the
    // dialog still open and Text5 untouched. A box that holds no whole number reads -1 and fails
    // its check.
    if (boxValue(Text1) < 50) return e_.message("读时间间隔不合法，请重新输入。该值至少为50");
    if (boxValue(Text2) < 50) return e_.message("写时间间隔不合法，请重新输入。该值至少为50");
    if (boxValue(Text3) <= 0) return e_.message("最大等待时间不能为0，请重新输入");
    if (boxValue(Text4) <= 0) return e_.message("在线自检时间不能为0，请重新输入");
    Text5.setText("1");
    hide();
}

void ZigbeeAdvanceParam::Cmd_Cancel_Click() {
    Text5.setText("0");
    hide();
}

// ===================================================================
// The page
// ===================================================================

ZigBee::ZigBee(link::Engine& engine, PagesState& state, ZigbeeAdvanceParam& advance)
    : ui::Form("ZigBee"), e_(engine), st_(state), advance_(advance) {
    setCaption("ZigBee参数配置");
    Frame1.setCaption("ZigBee参数");
    Zigbee_Enable.setCaption("ZigBee使能");
    for (int j = 0; j < kChannelBoxes; ++j) Check1[j].setCaption(std::to_string(j));
    Cmd_ReadzParam.setCaption("读取参数");
    Cmd_WritezParam.setCaption("写入参数");
    Cmd_Advance.setCaption("高级参数");
    Cmd_TestZigbee.setCaption("开始测试");
    // Inert until the first display of a record.
    setLive(false);

    onLoad = [this] { Form_Load(); };
    txt_AC.wire(&ui::TextBox::onChange, [this](int i) { txt_AC_Change(i); });
    txt_EXPAN.wire(&ui::TextBox::onChange, [this](int i) { txt_EXPAN_Change(i); });
    Text_DNO.onChange = [this] { Text_DNO_Change(); };
    Text_ChainAddr.onChange = [this] { Text_ChainAddr_Change(); };
    Cmd_ReadzParam.onClick = [this] { Cmd_ReadzParam_Click(); };
    Cmd_WritezParam.onClick = [this] { Cmd_WritezParam_Click(); };
    Cmd_Advance.onClick = [this] { Cmd_Advance_Click(); };
    Cmd_TestZigbee.onClick = [this] { Cmd_TestZigbee_Click(); };
    endDesign();
}

void ZigBee::Form_Load() {
    Combo_Nettype.clear();
    // The lists are cleared and refilled on each load so that a reload adds no duplicates. List
    // index i is the value kept in ZigbeeNetType or ZigbeeLogic.
    for (const char* t : {"星型", "链1", "链2", "链3", "链4", "网型"}) Combo_Nettype.addItem(t);
    Combo_zlogic.clear();
    for (const char* t : {"协调器", "路由设备", "端点设备"}) Combo_zlogic.addItem(t);
}

void ZigBee::setLive(bool on) {
    // Switches every editing control and the four buttons together. Text_ChainAddr is not among
    // them and keeps its state.
    Combo_zlogic.setEnabled(on);
    Combo_Nettype.setEnabled(on);
    Text_DNO.setEnabled(on);
    for (int i = 0; i < kHexBoxes; ++i) {
        txt_AC[i].setEnabled(on);
        txt_EXPAN[i].setEnabled(on);
    }
    for (int j = 0; j < kChannelBoxes; ++j) Check1[j].setEnabled(on);
    Zigbee_Enable.setEnabled(on);
    for (ui::CommandButton* b : {&Cmd_ReadzParam, &Cmd_WritezParam, &Cmd_Advance, &Cmd_TestZigbee}) b->setEnabled(on);
}

void ZigBee::DisableZigbeePage() { setLive(false); }

void ZigBee::ShowZigbeeTest(bool on) { Cmd_TestZigbee.setVisible(on); }

void ZigBee::Cmd_ReadzParam_Click() {
    try {
        e_.push(link::JobPair{JOB_READ_ZIGBEE, NET_JOB_READ_ZIGBEE});
    } catch (...) {
        // The read asks nothing of the user: a refused push goes unsaid.
    }
}

void ZigBee::Cmd_TestZigbee_Click() {
    pageStep(e_, *this, "Cmd_TestZigbee_Click", [&] {
        // A serial request alone.
        e_.push(link::JobPair{JOB_TEST_ZIGBEE, link::kNoJob});
    });
}

void ZigBee::ShowZigbeeParam() {
    common::guarded(e_.log(), "ShowZigbeeParam(Form1)", [&] {
        // List indexes are the state's byte values as they are. The channel boxes show bits 11 to
        // 26 of the mask, so a mask of 0x800 checks box 0 only.
        Combo_zlogic.setListIndex(st_.ZigbeeLogic);
        Combo_Nettype.setListIndex(st_.ZigbeeNetType);
        Text_DNO.setText(std::to_string(st_.ZigbeeDevNo));
        for (int i = 0; i < kHexBoxes; ++i) {
            txt_AC[i].setText(upperHex(st_.ZigbeeMac[static_cast<std::size_t>(i)]));
            txt_EXPAN[i].setText(upperHex(st_.ZigbeeExtPan[static_cast<std::size_t>(i)]));
        }
        Zigbee_Enable.setValue(st_.ZigbeeEnable);
        const auto channels = static_cast<std::uint32_t>(st_.ZigbeeChannels);
        for (int j = 0; j < kChannelBoxes; ++j) Check1[j].setValue((channels >> (kFirstChannelBit + j)) & 1);
        // The page goes live only after a record is shown, so the write button stays disabled
        // until then.
        setLive(true);
        Text_ChainAddr.setText(std::to_string(st_.ZigbeeChainAddr));
    });
}

bool ZigBee::WriteZigbeeParam(link::Request& out) {
    return common::guarded(e_.log(), "WriteZigbeeParam(Form1)", [&] {
        // Built from the shared state, not from the controls. Little-endian layout: 0 logic, 1 net
        // type, 2-3 device number, 4-7 channel mask, 8-15 MAC, 16-23 EXPANID, 24 enable, 25 chain
        // address, then four 16-bit words at 26-33: read interval, write interval, maximum wait
        // and self-test time.
        common::Bytes rec(kZigbeeRecordLen, 0);
        rec[0] = st_.ZigbeeLogic;
        rec[1] = st_.ZigbeeNetType;
        common::put16le(rec, 2, static_cast<std::uint16_t>(st_.ZigbeeDevNo));
        common::put32le(rec, 4, static_cast<std::uint32_t>(st_.ZigbeeChannels));
        std::copy(st_.ZigbeeMac.begin(), st_.ZigbeeMac.end(), rec.begin() + 8);
        std::copy(st_.ZigbeeExtPan.begin(), st_.ZigbeeExtPan.end(), rec.begin() + 16);
        rec[24] = st_.ZigbeeEnable;
        rec[25] = st_.ZigbeeChainAddr;
        common::put16le(rec, 26, static_cast<std::uint16_t>(st_.ZigbeeReadIntv));
        common::put16le(rec, 28, static_cast<std::uint16_t>(st_.ZigbeeWriteIntv));
        common::put16le(rec, 30, static_cast<std::uint16_t>(st_.ZigbeeMaxWait));
        common::put16le(rec, 32, static_cast<std::uint16_t>(st_.ZigbeeSelfTest));
        // Over the network the record travels with eight zero bytes.
        if (!out.serial()) rec.resize(kZigbeeNetPayloadLen, 0);
        putBlock(out, rec);
    });
}

// ---- edit handlers

void ZigBee::hexChanged(ui::ControlArray<ui::TextBox>& boxes, int i) {
    ui::TextBox& box = boxes[i];
    const std::string t = box.text();
    if (charCount(t) <= 2) return;
    // What goes beyond two characters is dropped, not carried on.
    box.setText(firstChars(t, 2));
    // Typing a third character into box 3 after "1F" leaves "1F" there and moves the focus to box
    // 4. Past the last box the focus goes to the write button.
    if (i < kHexBoxes - 1)
        boxes[i + 1].setFocus();
    else
        Cmd_WritezParam.setFocus();
}

void ZigBee::txt_AC_Change(int i) { hexChanged(txt_AC, i); }
void ZigBee::txt_EXPAN_Change(int i) { hexChanged(txt_EXPAN, i); }

void ZigBee::Text_DNO_Change() {
    pageStep(e_, *this, "Text_DNO_Change", [&] {
        const std::string t = Text_DNO.text();
        if (t.empty()) return;
        // Takes the number the text starts with and wraps it into 16 bits: "70000" becomes "4464"
        // and "-1" becomes "65535".
        const auto n = common::toInteger<std::int32_t>(common::leadingNumber(t));
        Text_DNO.setText(std::to_string(static_cast<std::uint16_t>(static_cast<std::uint32_t>(n))));
    });
}

void ZigBee::Text_ChainAddr_Change() {
    const std::string t = Text_ChainAddr.text();
    if (t.empty()) {
        Text_ChainAddr.setText("0");
        return;
    }
    // A valid address goes into the shared state at once; the other page values wait for a write.
    // An empty or refused box shows "0".
    const common::WholeText v = common::wholeText(t);
    if (v.kind != common::WholeKind::Whole || v.value < 0 || v.value > 255) {
        e_.message("输入地址错，请重新输入");
        Text_ChainAddr.setText("0");
        return;
    }
    st_.ZigbeeChainAddr = static_cast<std::uint8_t>(v.value);
}

// ---- write and advanced buttons

bool ZigBee::hexSyntax(ui::ControlArray<ui::TextBox>& boxes, const std::string& prefix, const char* suffix) {
    for (int i = 0; i < kHexBoxes; ++i) {
        ui::TextBox& box = boxes[i];
        const std::string t = box.text();
        // An empty box passes here and later reads as byte 0. The first bad box gets the focus
        // with its whole text selected, and the message names its index.
        if (std::all_of(t.begin(), t.end(), isHexDigit)) continue;
        box.setFocus();
        box.setSelStart(0);
        box.setSelLength(static_cast<int>(charCount(t)));
        e_.message(prefix + std::to_string(i) + suffix);
        return false;
    }
    return true;
}

// The page goes into the shared variables first, so a refused check
// leaves the page's values in them.
void ZigBee::takeAndQueue() {
    st_.ZigbeeLogic = listByte(Combo_zlogic);
    st_.ZigbeeNetType = listByte(Combo_Nettype);
    // The record carries the device number in two bytes, and the box's edit
    // handler keeps every number it can read within them: a box it left
    // empty or could not read is refused by name, the lists already taken.
    st_.ZigbeeDevNo = common::fieldInteger<std::uint16_t>(Text_DNO, "设备编号");
    st_.ZigbeeEnable = static_cast<std::uint8_t>(Zigbee_Enable.value());
    // Box j sets bit j here, and the mask is stored shifted by 11: boxes 0 and 15 give 0x8001,
    // stored as 0x04000800.
    std::uint32_t m = 0;
    for (int j = 0; j < kChannelBoxes; ++j)
        if (Check1[j].value() == 1) m |= 1u << j;
    std::string refusal;
    bool refused = false;
    // Refusals are collected so that several can appear in one message. A hex syntax error below
    // returns at once and shows only its own message.
    if (st_.ZigbeeEnable == 1 && m == 0) {
        refusal += "至少选择一个通信信道\n\r";
        refused = true;
    }
    st_.ZigbeeChannels = static_cast<std::int32_t>(m << kFirstChannelBit);
    if (!hexSyntax(txt_AC, "zigbee参数中的", "号Mac地址书写错误")) return;
    if (!hexSyntax(txt_EXPAN, "", "号EXPANID地址书写错误")) return;
    bool allZero = true;
    for (int i = 0; i < kHexBoxes; ++i) {
        st_.ZigbeeMac[static_cast<std::size_t>(i)] = hexByte(txt_AC[i].text());
        allZero = allZero && st_.ZigbeeMac[static_cast<std::size_t>(i)] == 0;
    }
    // Checked on the converted bytes, so boxes that are empty or hold "0" or "00" all count as
    // zero.
    if (allZero) {
        refusal += "MAC地址不能全为零\n\r";
        refused = true;
    }
    allZero = true;
    for (int i = 0; i < kHexBoxes; ++i) {
        st_.ZigbeeExtPan[static_cast<std::size_t>(i)] = hexByte(txt_EXPAN[i].text());
        allZero = allZero && st_.ZigbeeExtPan[static_cast<std::size_t>(i)] == 0;
    }
    if (allZero) {
        refusal += "EXPANID地址不能全为零";
        refused = true;
    }
    // All collected refusals go out in one message, and nothing is queued.
    if (refused) {
        e_.message(refusal);
        return;
    }
    e_.push(link::JobPair{JOB_WRITE_ZIGBEE, NET_JOB_WRITE_ZIGBEE});
}

void ZigBee::Cmd_WritezParam_Click() {
    // A box the take refuses is named to the engineer; any other failure of
    // the click stays the log line it always was.
    std::optional<common::BoxRefused> refused;
    common::guardedRefusal(e_.log(), pageTag(*this, "Cmd_WritezParam_Click"), [&] { takeAndQueue(); }, refused);
    if (refused) common::showRefusal(e_.dialogs(), &*refused);
}

void ZigBee::Cmd_Advance_Click() {
    ZigbeeAdvanceParam& d = advance_;
    // The words are signed in the state but shown unsigned, so -1 appears as "65535".
    auto word = [](std::int16_t v) { return std::to_string(static_cast<std::uint16_t>(v)); };
    d.Text1.setText(word(st_.ZigbeeReadIntv));
    d.Text2.setText(word(st_.ZigbeeWriteIntv));
    d.Text3.setText(word(st_.ZigbeeMaxWait));
    d.Text4.setText(word(st_.ZigbeeSelfTest));
    {
        // While the dialog is open the link's timers and replies wait, as
        // for a message box.
        platform::EventLoop::ModalHold hold(e_.loop());
        if (runModal) {
            runModal(d);
        } else {
            d.show();
            // Without runModal the dialog is cancelled at once, so Text5 reads "0" and nothing
            // below runs.
            d.Cmd_Cancel_Click();
        }
    }
    if (d.Text5.text() != "1") return;
    // The low 16 bits of each box: 65535 is kept as the pattern FFFF.
    auto low16 = [](const ui::TextBox& box) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(boxValue(box)));
    };
    st_.ZigbeeReadIntv = low16(d.Text1);
    st_.ZigbeeWriteIntv = low16(d.Text2);
    st_.ZigbeeMaxWait = low16(d.Text3);
    st_.ZigbeeSelfTest = low16(d.Text4);
    // An Ok also writes the whole page. The timing words go out only in the record that
    // takeAndQueue queues, after every other page check passes.
    Cmd_WritezParam_Click();
}

}  // namespace qmx::pages

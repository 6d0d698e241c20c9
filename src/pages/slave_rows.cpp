#include "pages/slave_rows.h"

#include <limits>
#include <string>
#include <utility>

#include "common/device_constants.h"
#include "common/numconv.h"
#include "link/row_makers.h"
#include "pages/jobs_port.h"
#include "pages/slave_types.h"
#include "platform/failure.h"

namespace qmx::pages {

namespace {

constexpr std::int32_t kLastRow = kSlaveRows - 1;
constexpr std::int32_t kReadWaitMs = 2000;
constexpr std::int32_t kWriteWaitMs = 1000;

std::string rowName(int row) { return std::to_string(row) + "号从设备"; }

// Removes every entry of `job` below the top of the stack; the top entry
// (the job being dispatched) stays where it is, for the pump to pop.
void removeBelowTop(link::JobChannel& ch, std::int16_t job) {
    if (ch.JobTop <= 0 || ch.JobTop > link::kJobStackLast) return;
    int to = 1;
    for (int from = 1; from < ch.JobTop; ++from) {
        const auto i = static_cast<std::size_t>(from);
        if (ch.JobStack[i] == job) continue;
        ch.JobStack[static_cast<std::size_t>(to)] = ch.JobStack[i];
        ch.JobArgs[static_cast<std::size_t>(to)] = ch.JobArgs[i];
        ++to;
    }
    const auto top = static_cast<std::size_t>(ch.JobTop);
    ch.JobStack[static_cast<std::size_t>(to)] = ch.JobStack[top];
    ch.JobArgs[static_cast<std::size_t>(to)] = ch.JobArgs[top];
    ch.JobTop = static_cast<std::int16_t>(to);
}

}  // namespace

SlaveRows::SlaveRows(link::Engine& engine, PagesPanel& panel, PagesState& state, common::ErrorLog& log)
    : e_(engine), f_(panel), st_(state), log_(log), page_(engine, state, log) {}

// ===================================================================
// Opening
// ===================================================================

void SlaveRows::btSlaveShow_Click() {
    static constexpr const char* kTag = "btSlaveShow_Click(Form1)";
    // Rows 15 down to 0: row 0 is read first. A push the stack refuses is
    // one log line; the page opens all the same.
    common::guarded(log_, kTag, [&] {
        if (e_.serialChosen()) {
            for (std::int32_t row = kLastRow; row >= 0; --row) e_.push(JOB_READ_SLAVE_INFO, row);
        } else if (e_.networkChosen()) {
            for (std::int32_t row = kLastRow; row >= 0; --row)
                e_.push(NET_JOB_READ_SLAVE_INFO, kSlaveRowOffset + row);
        }
    });
    common::guarded(log_, kTag, [&] {
        ui::Form& main = e_.panel().window();
        main.setEnabled(false);
        page_.startCheckTimer();
        page_.Command1.setEnabled(false);
        page_.show();
        page_.setEnabled(false);
        main.setEnabled(true);
    });
}

// ===================================================================
// Reads
// ===================================================================

bool SlaveRows::GetSlaveInfo(link::Request& out, std::int32_t row) {
    return common::guarded(log_, "GetSlaveInfo(Form1)", [&] {
        const auto payload = out.bytes();
        common::put8(payload, 0, static_cast<std::uint8_t>(row));
        common::put8(payload, 1, 1);
        serialRowSent_ = row;
    });
}

// A reply fills the row its own request named. Its first byte names a row
// too, when the device fills it in: a reply that names another row is not
// this request's answer and fills nothing; the wait goes on.
void SlaveRows::rowReply(link::Reply& reply, int row, common::ByteView block, const char* text) {
    const bool ours = common::guarded(log_, "DistributeSlaveInfo(Form1)", [&] {
        if (row < 0 || row > kLastRow) throw Failure("从设备信息应答没有对应的读请求");
        if (!block.empty() && block[0] >= 1 && block[0] <= kLastRow && block[0] != row)
            throw Failure("从设备信息应答为" + rowName(block[0]) + "，读的是" + rowName(row));
    });
    if (!ours) return;
    e_.panel().Text2.setText(text);
    if (page_.loaded()) page_.stopCheckTimer();
    DistributeSlaveInfo(row, block);
    reply.resume();
    if (row == kLastRow) enablePage();
}

// Fields in the order of the page: address, format, type, scan period,
// scan function number; a field the reply does not hold whole, or a format
// the list does not have, ends the fill there with one log line.
void SlaveRows::DistributeSlaveInfo(int row, common::ByteView block) {
    common::guarded(log_, "DistributeSlaveInfo(Form1)", [&] {
        SlaveInfoForm& p = page_;
        if (!p.rowEmpty(row)) return;
        p.txtAddr[row].setText(std::to_string(common::u8(block, 4)));
        const std::uint8_t format = common::u8(block, 5);
        if (format != 0) p.ComboCommType[row].setListIndex(format - 1);
        const std::uint16_t code = common::u16le(block, 6);
        if (const auto index = slaveTypeIndex(code)) {
            p.ComboSlave[row].setListIndex(*index);
        } else {
            p.unlistedType[static_cast<std::size_t>(row)] = code;
            p.ComboSlave[row].setText(kUnknownSlaveType);
        }
        p.txtScanTime[row].setText(std::to_string(common::u16le(block, 8)));
        p.txtScanNo[row].setText(std::to_string(common::u8(block, 10)));
    });
}

void SlaveRows::enablePage() {
    if (page_.loaded()) page_.setEnabled(true);
}

// ===================================================================
// Writes
// ===================================================================

SlaveRowBlock SlaveRows::buildRow(int row, ui::Widget*& badBox) {
    SlaveInfoForm& p = page_;
    auto number = [&]<class T>(ui::TextBox& box, const char* column, T) {
        try {
            return common::wholeInteger<T>(box.text());
        } catch (const Failure&) {
            badBox = &box;
            throw Failure(rowName(row) + "的" + column + "应为0~" +
                          std::to_string(std::numeric_limits<T>::max()) + "的整数");
        }
    };
    SlaveRowBlock b{};
    b[0] = static_cast<std::uint8_t>(row);
    b[1] = 1;
    b[4] = number(p.txtAddr[row], "设备地址", std::uint8_t{});
    b[5] = static_cast<std::uint8_t>(p.ComboCommType[row].listIndex() + 1);
    const std::string typeText = p.ComboSlave[row].text();
    std::optional<std::uint16_t> code = slaveTypeCode(typeText);
    if (!code && typeText == kUnknownSlaveType) code = p.unlistedType[static_cast<std::size_t>(row)];
    if (!code) {
        badBox = &p.ComboSlave[row];
        throw Failure(rowName(row) + "的从设备类型应为列表中的类型");
    }
    common::put16le(b, 6, *code);
    common::put16le(b, 8, number(p.txtScanTime[row], "扫描周期", std::uint16_t{}));
    b[10] = number(p.txtScanNo[row], "扫描功能号", std::uint8_t{});
    return b;
}

void SlaveRows::prepareWrite(bool network) {
    write_ = {};
    const char* tag = network ? "StoreSlaveInfo(Form1)" : "SetSlaveInfo(Form1)";
    // The marks outlive a closed page, but its rows do not.
    if (!page_.loaded()) return;
    int row = -1;
    for (int i = 0; i < kSlaveRows; ++i)
        if (st_.SlaveChanged[static_cast<std::size_t>(i)]) {
            row = i;
            break;
        }
    if (row < 0) return;
    ui::Widget* badBox = nullptr;
    SlaveRowBlock block{};
    try {
        page_.iHandle = static_cast<std::int16_t>(row);
        block = buildRow(row, badBox);
    } catch (const std::exception& ex) {
        endWritesAt(badBox, ex.what(), network);
        return;
    }
    common::guarded(log_, tag, [&] {
        st_.SlaveChanged[static_cast<std::size_t>(row)] = false;
        for (int i = 0; i < kSlaveRows; ++i)
            if (!st_.SlaveChanged[static_cast<std::size_t>(i)]) page_.Label6[i].setBackColor(kRowUnchanged);
        e_.panel().Text2.setText(network ? "正在写从设备信息，请等待" : "正在写从设备信息");
    });
    write_.block = block;
    write_.ready = true;
}

// A marked row that cannot be written: nothing goes out, the remaining
// write jobs leave the stack (they would only fail on the same row), the
// row keeps its mark, and the user is told which box to correct.
void SlaveRows::endWritesAt(ui::Widget* box, const std::string& why, bool network) {
    write_.stopped = true;
    removeBelowTop(e_.state().MainChannel, network ? NET_JOB_WRITE_SLAVE_INFO : JOB_WRITE_SLAVE_INFO);
    log_.append(common::LogFile::Main, network ? "StoreSlaveInfo(Form1)" : "SetSlaveInfo(Form1)", why);
    common::tryStep([&] { page_.setEnabled(true); });
    common::tryStep([&] { page_.Command1.setEnabled(true); });
    if (!box) return;
    e_.dialogs().message({why, "系统提示", platform::MessageButtons::Ok, platform::MessageIcon::Exclamation});
    common::tryStep([&] { box->setFocus(); });
}

bool SlaveRows::keepWriting() const {
    if (write_.stopped) return false;
    for (bool marked : st_.SlaveChanged)
        if (marked) return true;
    return false;
}

bool SlaveRows::writeRow(link::Request& out) {
    if (!write_.ready) return false;
    return common::guarded(log_, out.serial() ? "SetSlaveInfo(Form1)" : "StoreSlaveInfo(Form1)",
                           [&] { out.assign(write_.block); });
}

// ===================================================================
// Rows
// ===================================================================

void registerSlaveRows(link::Engine& e, SlaveRows& s) {
    using link::Job;
    using link::JobRow;
    using link::PumpEffect;
    using link::Reply;
    using link::ReplyOrder;
    using link::StatusText;
    using common::OBJ_USER_BLOCK;

    // ---- reads: each carries its row (serial, in the frame) or offset
    // (network, the read's offset); the series ends with the reply or the
    // time-out of its last row.
    {
        link::Operation op;
        op.serial = link::serialRow(JOB_READ_SLAVE_INFO, "JOB_READ_SLAVE_INFO", "正在读从设备信息", 32, 9, 19, {},
                                    kReadWaitMs);
        op.serial.build = [&s](Job& j) { return s.GetSlaveInfo(j.out, j.arg); };
        op.serial.alsoOnTimeout = [&s](std::int32_t row) {
            if (row == kLastRow) s.enablePage();
        };
        op.net = link::netRow(NET_JOB_READ_SLAVE_INFO, "JOB_READ_SLAVE_INFO", StatusText::none(), OBJ_USER_BLOCK, 14,
                              link::Send::Read, {}, kReadWaitMs, link::OffsetFrom::Entry);
        op.net.alsoOnTimeout = [&s](std::int32_t offset) {
            if (offset == kSlaveRowOffset + kLastRow) s.enablePage();
        };
        op.serialReply = link::replyRow(nullptr, PumpEffect::Leave, ReplyOrder::TextDecodePump, [&s](Reply& r) {
            s.rowReply(r, s.serialRowSent(), r.payload(), "读从设备信息成功");
        });
        op.netReply = link::replyRow(nullptr, PumpEffect::Leave, ReplyOrder::TextDecodePump, [&s](Reply& r) {
            s.rowReply(r, r.key().offset - kSlaveRowOffset, r.payload(), "读从设备配置信息成功");
        });
        e.add(std::move(op));
        // The reader counts the offset on after each request, as the
        // sender of a series does; every row read sends its own offset.
        e.setNetReadAdvancesArgument(14);
    }

    // ---- writes: a run writes the lowest marked row and waits for its
    // answer, staying on top while rows are marked; a run that finds none
    // is popped without a request or a wait.
    {
        auto writeRules = [&s](JobRow& r, bool network) {
            r.before = [&s, network](Job&) { s.prepareWrite(network); };
            r.wait.when = [&s] { return s.writeReady() ? kWriteWaitMs : 0; };
            r.after = [&s](Job&) { s.enablePage(); };
            r.keepWhile = [&s] { return s.keepWriting(); };
        };
        link::Operation op;
        op.serial = link::serialRow(JOB_WRITE_SLAVE_INFO, "JOB_WRITE_SLAVE_INFO", StatusText::none(), 33, 19, 19, {},
                                    kWriteWaitMs);
        writeRules(op.serial, false);
        op.net = link::netRow(NET_JOB_WRITE_SLAVE_INFO, "JOB_WRITE_SLAVE_INFO", StatusText::none(), OBJ_USER_BLOCK, 17,
                              link::Send::Write, {}, kWriteWaitMs);
        writeRules(op.net, true);
        op.build = [&s](Job& j) { return s.writeRow(j.out); };
        op.serialReply = link::replyRow("写从设备信息成功", PumpEffect::Resume);
        op.netReply = link::replyRow("写从设备信息成功", PumpEffect::Resume);
        e.add(std::move(op));
    }

    // ---- the opener, and the page usable again after a link reset
    s.panel().btSlaveShow.onClick = [&s] { s.btSlaveShow_Click(); };
    e.events.linkStopped.subscribe([&s](link::LinkKind) { s.enablePage(); });
}

}  // namespace qmx::pages

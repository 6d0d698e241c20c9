// The output type change, the zero/full block and the calibration and
// adjustment runs.
#include <string>

#include "aqstation/station.h"
#include "common/bytes.h"
#include "common/device_constants.h"
#include "common/error_log.h"
#include "common/numconv.h"
#include "common/refused_box.h"
#include "platform/dialogs.h"
#include "link/job_pair.h"
#include "platform/failure.h"

namespace qmx::aqstation {

using common::guarded;

namespace {

// A box's text as thousandths: blanks around removed, halves to even; an
// empty text, no number or a value beyond 16 bits fails.
std::int16_t thousandths(const std::string& text) {
    return common::toInteger<std::int16_t>(common::strictNumber(text) * 1000.0);
}

}  // namespace

bool Station::valueBoxesConvert(std::initializer_list<ValueRow> rows) {
    return common::boxesConvert(e_.log(), "WriteOutAQ(Form_AQ)", e_.dialogs(), [&] {
        for (const ValueRow& r : rows)
            for (int i = 0; i < 8; ++i) {
                ui::TextBox& box = (*r.boxes)[i];
                common::fromField(box, std::string(r.frame) + " " + r.row + " 通道" + std::to_string(i), "-32.768",
                                  "32.767", [&] { return thousandths(box.text()); });
            }
    });
}

// ===================================================================
// Device-under-test requests
// ===================================================================

bool Station::WriteAQType(link::Request& out) {
    return guarded(e_.log(), "WriteAQType(Form_AQ)", [&] {
        out.assign(io_.aqTypeBuf());
    });
}

// The zero/full block. Its mode comes from the job (the two writes of
// "写零满"), or from the running adjustment or calibration, whose step it
// advances.
bool Station::WriteOutAQ(link::Request& out, std::int32_t arg) {
    return guarded(e_.log(), "WriteOutAQ(Form_AQ)", [&] {
        std::uint8_t mode = arg == kOutWriteZero ? 2 : arg == kOutWriteFull ? 3 : 0;
        if (st_.AQAdjRunning != 0) {
            if (st_.AQAdjTarget == 1) mode = 0;
            if (st_.AQAdjTarget == 2) mode = 1;
        }
        const bool calibrating = st_.AQCalRunning != 0;
        if (calibrating) {
            switch (st_.AQCalState) {
                case 1: mode = 0, st_.AQCalState = 2; break;
                case 2: mode = 1, st_.AQCalState = 3; break;
                case 3: mode = 2, st_.AQCalState = 4; break;
                case 4: mode = 3, st_.AQCalState = 0; break;
                default: break;
            }
        }
        // Where the sixteen values come from.
        const bool zero = mode == 2;
        auto boxes = [&](ui::ControlArray<ui::TextBox>& a) {
            Texts8 t;
            for (int i = 0; i < 8; ++i) t[static_cast<std::size_t>(i)] = a[i].text();
            return t;
        };
        Texts8 v = boxes(zero ? f_.AQZ_V : f_.AQF_V);
        Texts8 c = boxes(zero ? f_.AQZ_M : f_.AQF_M);
        if (calibrating && (mode == 2 || mode == 3)) {
            const Texts8& readings = mode == 2 ? st_.AQZeroReading : st_.AQFullReading;
            if (st_.AQCalKind == 1) c = readings;
            if (st_.AQCalKind == 2) v = readings;
        }
        common::Bytes block(33, 0);
        block[0] = mode;
        for (std::size_t i = 0; i < 8; ++i) {
            common::put16le(block, 1 + 4 * i, static_cast<std::uint16_t>(thousandths(v[i])));
            common::put16le(block, 3 + 4 * i, static_cast<std::uint16_t>(thousandths(c[i])));
        }
        // The zero write of "写零满" names offset 9 (a network request's
        // offset; a frame names none).
        out.setOffset(arg == kOutWriteZero ? 9 : 0);
        out.assign(block);
    });
}

// ===================================================================
// Output type change
// ===================================================================

void Station::typeChange(const char* question, std::uint8_t code, std::uint8_t fixture, int outType,
                         const char* tag) {
    guarded(e_.log(), tag, [&] {
        if (st_.AQRun.active()) return;
        const platform::Answer a = e_.dialogs().message(
            platform::MessageBox{question, common::kAppTitle, platform::MessageButtons::YesNo,
                                 platform::MessageIcon::None});
        if (a != platform::Answer::Yes) return;
        for (int i = 0; i < 8; ++i) {
            f_.cbAQType[i].setEnabled(true);
            io_.setAqTypeBuf(static_cast<std::size_t>(i), code);
        }
        startRun(RunKind::TypeChange);
        push(AQ_JOB_READ_AQ_TYPE);
        push(AQ_JOB_WRITE_AQ_TYPE);
        io_.setDoByte(fixture);
        push(AQ_JOB_FIXTURE, fixture);
        st_.AQCheckStep = 0;
        st_.AQManualPoint = 0;
        st_.AQOutType = static_cast<std::int16_t>(outType);
        st_.AQFixtureSwitch = -1;
        st_.AQCheckKind = static_cast<std::int16_t>(outType);
        if (outType != 3) st_.AQCalKind = static_cast<std::int16_t>(outType);
        kickPump();
    });
}

void Station::SetMA_Click() {
    typeChange("确定跳线帽已换为电流型？", 1, 0x01, 1, "ShowSysInfo(Form_AQ::SetMA_Click)");
}
void Station::SetVStyle_Click() {
    typeChange("确定跳线帽已换为电压型？", 0, 0x00, 2, "SetVStyle_Click(Form_AQ)");
}
void Station::SetDQStyle_Click() {
    typeChange("确定跳线帽已换为DQ型？", 2, 0x00, 3, "ShowSysInfo(Form_AQ::SetDQStyle_Click)");
}

// ===================================================================
// Calibration and adjustment
// ===================================================================

namespace {

// The zero/full block's job on each link.
constexpr link::JobPair kBlock{AQ_JOB_WRITE_OUT_AQ, AQ_NET_JOB_WRITE_OUT_AQ};

}  // namespace

void Station::autoAdjust(int kind, const char* tag) {
    guarded(e_.log(), tag, [&] {
        if (!typeIs(kind) || st_.AQRun.active()) return;
        // The output blocks take both full rows; the written ones the other
        // kind's zero and full rows beside the readings.
        if (!valueBoxesConvert({fullV(), fullM(), kind == 1 ? zeroV() : zeroM()})) return;
        startRun(RunKind::AutoCal);
        st_.AQStop = 0;
        const std::int16_t w = device_.jobOf(kBlock);
        // Run order: output zero, three readings, output full, three
        // readings, write zero, write full, read back.
        push(AQ_JOB_READ_AQ_ZEROFULL);
        push(w);
        push(w);
        for (int r = 0; r < 3; ++r) push(AQ_JOB_READ_AI);
        push(w);
        for (int r = 0; r < 3; ++r) push(AQ_JOB_READ_AI);
        push(w);
        st_.AQCalKind = static_cast<std::int16_t>(kind);
        st_.AQCalState = 1;
        st_.AQCalRunning = -1;
        kickPump();
    });
}

void Station::AutoAdjustM_Click() { autoAdjust(1, "ShowSysInfo(Form_AQ::AutoAdjustM_Click)"); }
void Station::AutoAdjustV_Click() { autoAdjust(2, "ShowSysInfo(Form_AQ::AutoAdjustV_Click)"); }

void Station::manualAdjust(ui::CommandButton& button, const char* idle, int kind, int target, const char* tag) {
    guarded(e_.log(), tag, [&] {
        if (stopIfRunning(button, idle)) return;
        if (!typeIs(kind)) return;
        if (st_.AQRun.active() && !st_.AQRun.continuous()) return;
        // The output block takes both full rows.
        if (!valueBoxesConvert({fullV(), fullM()}) || !startReading(button, RunKind::Adjust)) return;
        push(AQ_JOB_READ_AI);
        device_.push(kBlock);
        st_.AQAdjTarget = static_cast<std::int16_t>(target);
        st_.AQCalKind = static_cast<std::int16_t>(kind);
        st_.AQAdjRunning = -1;
        kickPump();
    });
}

void Station::ManualAdjustM_Click() {
    manualAdjust(f_.ManualAdjustM, "校准零点", 1, 1, "ShowSysInfo(Form_AQ::ManualAdjustM_Click)");
}
void Station::ManualAdjustMF_Click() {
    manualAdjust(f_.ManualAdjustMF, "校准满度", 1, 2, "ShowSysInfo(Form_AQ::ManualAdjustMF_Click)");
}
void Station::ManualAdjustV_Click() {
    manualAdjust(f_.ManualAdjustV, "校准零点", 2, 1, "ShowSysInfo(Form_AQ::ManualAdjustV_Click)");
}
void Station::ManualAdjustVF_Click() {
    manualAdjust(f_.ManualAdjustVF, "校准满度", 2, 2, "ShowSysInfo(Form_AQ::ManualAdjustVF_Click)");
}

// "写零满": both kinds' zero values, then their full values, from the
// boxes; the current one reads them back.
void Station::writeZeroFull(int kind, const char* tag) {
    guarded(e_.log(), tag, [&] {
        if (!typeIs(kind)) return;
        if (st_.AQRun.active() && !st_.AQRun.continuous()) return;
        if (!valueBoxesConvert({zeroV(), zeroM(), fullV(), fullM()})) return;
        if (st_.AQRun.active()) {
            // A running check or adjustment stops as its own button would.
            StopReadAI();
            CheckMVDQ();
            WriteZero();
        }
        startRun(RunKind::WriteZeroFull);
        if (kind == 1) push(AQ_JOB_READ_AQ_ZEROFULL);
        device_.push(kBlock, kOutWriteFull);
        device_.push(kBlock, kOutWriteZero);
        kickPump();
    });
}

void Station::WriteTFM_Click() { writeZeroFull(1, "WriteTFM_Click(Form_AQ)"); }
void Station::WriteTFV_Click() { writeZeroFull(2, "WriteTFV_Click(Form_AQ)"); }

}  // namespace qmx::aqstation

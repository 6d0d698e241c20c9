// The reference modules and their readings, the output builders of the
// check points, the verification runs and the colouring of the results.
#include <utility>

#include "aqstation/station.h"
#include "common/bytes.h"
#include "common/device_constants.h"
#include "common/error_log.h"
#include "common/numconv.h"
#include "platform/failure.h"

namespace qmx::aqstation {

using common::guarded;

namespace {

// A reading's whole datagram: header and eight counts.
constexpr std::size_t kReadingLen = 28;
// A datagram's bytes up to the end of its invoke ID.
constexpr std::size_t kInvokeIdEnd = common::kInvokeIdAt + 2;

struct Limits {
    double lower, upper;
};

bool within(double v, Limits l) { return l.lower <= v && v <= l.upper; }

}  // namespace

// ===================================================================
// Where a check point's results go
// ===================================================================

Station::PointBoxes Station::pointBoxes(int kind, int point) {
    switch (kind * 10 + point) {
        case 10: return {&f_.AQ_M_0, &st_.AQResultM0};
        case 11: return {&f_.AQ_M_10, &st_.AQResultM10};
        case 12: return {&f_.AQ_M_20, &st_.AQResultM20};
        case 20: return {&f_.AQ_V_5, &st_.AQResultV5};
        case 21: return {&f_.AQ_V_10, &st_.AQResultV10};
        case 30: return {&f_.AQ_T_0, &st_.AQResultT0};
        case 31: return {&f_.AQ_F_0, &st_.AQResultF0};
        default: return {nullptr, nullptr};
    }
}

// The nominal value of a check point in thousandths: ten per point, but
// 5 V at the voltage check's point 0.
std::int16_t Station::pointValue(int kind, int point) {
    if (kind == 2 && point == 0) return 5000;
    return static_cast<std::int16_t>(point * 10000);
}

// The check point of the active mode; nullopt with neither mode set.
std::optional<int> Station::currentPoint() const {
    if (st_.AQAutoMode != 0) return st_.AQCheckStep;
    if (st_.AQManualMode != 0) return st_.AQManualPoint;
    return std::nullopt;
}

// ===================================================================
// Output builders
// ===================================================================

bool Station::WriteAO(link::Request& out) {
    bool complete = false;
    guarded(e_.log(), "WriteAO(Form_AQ)", [&] {
        const std::optional<int> p = currentPoint();
        if (p && (*p < 0 || *p > 2)) return;
        const std::int16_t v = p ? pointValue(st_.AQCheckKind, *p) : 0;
        for (std::size_t i = 0; i < 8; ++i) common::put16le(out.bytes(), 2 * i, static_cast<std::uint16_t>(v));
        complete = true;
    });
    return complete;
}

void Station::StoreAQ(link::Request& out) {
    guarded(e_.log(), "StoreAQ(Form_AQ)", [&] {
        out.resize(16);
        const std::optional<int> p = currentPoint();
        // A point out of range drives every output to 0.
        if (!p || *p < 0 || *p > 2) return;
        const std::int16_t v = pointValue(st_.AQCheckKind, *p);
        for (std::size_t i = 0; i < 8; ++i) {
            io_.setAoValue(i, v);
            common::put16le(out.bytes(), 2 * i, static_cast<std::uint16_t>(v));
        }
    });
}

bool Station::WriteDQ(link::Request& out) {
    return guarded(e_.log(), "ShowSysInfo(Form_AQ::WriteDQ)", [&] {
        io_.setDoByte(dqByte());
        const std::uint8_t b[] = {io_.doByte()};
        out.assign(b);
    });
}

bool Station::WriteAQDQState(link::Request& out) {
    return guarded(e_.log(), "WriteAQDQState(Form_AQ)", [&] {
        const std::uint8_t b[] = {io_.doByte()};
        out.assign(b);
    });
}

// The outputs back at check point 0 after a manual stop: a DQ device
// stopped at its high point gets its DQ byte and AQ-to-DQ byte first.
void Station::WriteZero() {
    guarded(e_.log(), "WriteZero(Form_AQ)", common::LogFile::Firmware, [&] {
        push(AQ_JOB_WRITE_AO);
        if (st_.AQManualPoint == 1 && st_.AQOutType == 3) {
            push(AQ_JOB_WRITE_AQDQ);
            push(AQ_JOB_WRITE_DQ);
        }
        st_.AQCheckStep = 0;
        st_.AQManualPoint = 0;
    });
}

// ===================================================================
// The reference modules
// ===================================================================

// The two modules share the station's pump; their waits are told apart
// from the device's by their tags. A refused request ends the wait with
// its text.
link::Endpoint::Parts Station::moduleParts(bool current) {
    return link::Endpoint::Parts{
        .state = ls_,
        .pump = link::JobPump::Wiring{st_.AQChannel, f_.Timer1, f_.Timer2, nullptr, pumpInterval_, e_.log(),
                                      "ShowSysInfo(Form_AQ::Timer1_Timer)", true},
        .serial = nullptr,
        .socket = current ? &SocketM_ : &SocketV_,
        .ownerTag = static_cast<std::uint8_t>(current ? 1 : 2),
        .sendTag = "SendCommand(Form_AQ)",
        .readTag = "ReadAI(Form_AQ)",
        .writeTag = "WriteCmd(Form_AQ)",
        .serialReplyTag = nullptr,
        .netReplyTag =
            current ? "ShowSysInfo(Form_AQ::SocketM_DataArrival)" : "ShowSysInfo(Form_AQ::SocketV_DataArrival)",
        // Too short for its invoke ID: nothing to answer.
        .leastDatagram = kInvokeIdEnd,
        .readRefused = "读服务响应错误",
        .writeRefused = "读服务响应错误",
    };
}

void Station::addModuleRows() {
    for (link::Endpoint* module : {&moduleM_, &moduleV_}) {
        link::ReplyRow r;
        r.status = module == &moduleM_ ? "读AI电流成功" : "读AI成功";
        r.decode = [this](link::Reply& reply) { reading(reply); };
        r.pump = link::PumpEffect::Resume;
        module->addNetReadReply(OBJ_REF_AI, 0, std::move(r));
    }
    link::ReplyRow fixture;
    fixture.status = "写DQ状态成功";
    fixture.pump = link::PumpEffect::Resume;
    moduleV_.addNetWriteReply(OBJ_USER_BLOCK, 14, std::move(fixture));
}

void Station::ReadAI() {
    guarded(e_.log(), "ReadAI(Form_AQ)", [&] {
        const link::NetRequestKey key{OBJ_REF_AI, 0, 0};
        const int type = st_.AQOutType;
        if (type == 1 && (st_.AQCheckKind == 1 || st_.AQCalKind == 1))
            moduleM_.read(key);
        else if ((type == 2 && (st_.AQCheckKind == 2 || st_.AQCalKind == 2)) || (type == 3 && st_.AQCheckKind == 3))
            moduleV_.read(key);
    });
}

void Station::wireModules() {
    SocketM_.setOnDataArrival([this](std::size_t) { moduleData(true); });
    SocketV_.setOnDataArrival([this](std::size_t) { moduleData(false); });
}

// A module's datagram, only from the module itself; its endpoint takes it
// as the answer to a request of ours that its service and invoke ID name.
void Station::moduleData(bool current) {
    platform::UdpSocket& socket = current ? SocketM_ : SocketV_;
    link::Endpoint& module = current ? moduleM_ : moduleV_;
    while (auto d = socket.receive()) {
        if (d->address != (current ? st_.RefHostM : st_.RefHostV) || d->port != refPort_) continue;
        module.datagram(d->data);
    }
}

// A reading is used by the run that asked for it, while its request is
// still the one awaited; a reading too short for its counts ends the wait
// and fails.
void Station::reading(link::Reply& r) {
    if (r.tag() != st_.AQRun.id || r.tag() == 0 || !r.ownsWait()) return;
    if (r.bytes().size() < kReadingLen) {
        r.resume();
        throw Failure(failtext::kSubscript);
    }
    ReadAIComplete(r.payload());
}

void Station::ReadAIComplete(common::ByteView counts) {
    guarded(e_.log(), "ShowSysInfo(Form_AQ::ReadAIComplete)", [&] {
        if (st_.AQStop == -1) return;
        Texts8 texts;
        for (std::size_t i = 0; i < 8; ++i) texts[i] = fixed3(common::i16le(counts, 2 * i) * 2 / 1000.0);

        if (st_.AQAutoMode != 0 && st_.AQCalRunning == 0) {
            showPoint(st_.AQCheckKind, st_.AQCheckStep, texts);
            if (st_.AQCheckStep == 0 && st_.AQReadsLeft < 1) {
                endRun();
                f_.AutoCheck.setEnabled(true);
                f_.SetVAutoCheck.setEnabled(true);
                f_.DQAutoCheck.setEnabled(true);
                f_.Text1.setText("自动验证成功");
                CheckMVDQ();
            }
            if (st_.AQCheckStep == 0) --st_.AQReadsLeft;
            if (st_.AQReadsLeft > st_.AQReadRepeat + 1 || st_.AQReadsLeft < 0) st_.AQReadsLeft = 0;
            CheckMVDQ();
        } else if (st_.AQCalRunning != 0) {
            if (st_.AQCalState == 2) st_.AQZeroReading = texts;
            if (st_.AQCalState == 3) st_.AQFullReading = texts;
            CheckMVDQ();
        } else if (st_.AQManualMode != 0 && st_.AQAdjRunning == 0) {
            showPoint(st_.AQCheckKind, st_.AQManualPoint, texts);
            push(AQ_JOB_READ_AI);
            CheckMVDQ();
        } else if (st_.AQAdjRunning == -1) {
            ui::ControlArray<ui::TextBox>* boxes = nullptr;
            if (st_.AQCalKind == 1) boxes = st_.AQAdjTarget == 1 ? &f_.AQZ_M : st_.AQAdjTarget == 2 ? &f_.AQF_M : nullptr;
            if (st_.AQCalKind == 2) boxes = st_.AQAdjTarget == 1 ? &f_.AQZ_V : st_.AQAdjTarget == 2 ? &f_.AQF_V : nullptr;
            if (boxes)
                for (int i = 0; i < 8; ++i) (*boxes)[i].setText(texts[static_cast<std::size_t>(i)]);
            push(AQ_JOB_READ_AI);
            CheckMVDQ();
        } else {
            CheckMVDQ();
        }
    });
}

// A check point's reading: its nominal value in the output boxes, the
// values in its result boxes and, as the boxes show them, in its array.
void Station::showPoint(int kind, int point, const Texts8& texts) {
    auto [boxes, results] = pointBoxes(kind, point);
    if (!boxes) return;
    keepResultsOf(currentSerial());
    const std::string out = std::to_string(kind == 3 ? point * 10 : pointValue(kind, point) / 1000);
    for (int i = 0; i < 8; ++i) {
        const auto u = static_cast<std::size_t>(i);
        f_.txt_AQOut[i].setText(out);
        (*boxes)[i].setText(texts[u]);
        (*results)[u] = (*boxes)[i].text();
    }
}

// ===================================================================
// The results and the device they belong to
// ===================================================================

std::string Station::currentSerial() const {
    return serialNumber_ ? serialNumber_->serialNumber() : std::string();
}

void Station::keepResultsOf(const std::string& serial) {
    if (serial == st_.AQResultSerial) return;
    if (!st_.AQResultSerial.empty()) clearResults();
    st_.AQResultSerial = serial;
}

void Station::followSerialNumber(mainwin::SerialNumberPort& serial) {
    serialNumber_ = &serial;
    serial.followSerialNumber([this](const std::string& s) { serialShown(s); });
}

void Station::serialShown(const std::string& serial) {
    // A link reset empties the box: the same device may come back.
    if (serial.empty() || st_.AQResultSerial.empty() || serial == st_.AQResultSerial) return;
    clearResults();
    st_.AQResultSerial.clear();
}

void Station::clearResults() {
    for (Texts8* t : {&st_.AQResultM0, &st_.AQResultM10, &st_.AQResultM20, &st_.AQResultV5, &st_.AQResultV10,
                      &st_.AQResultT0, &st_.AQResultF0})
        t->fill(std::string());
}

// ===================================================================
// Verification runs
// ===================================================================

namespace {

const char* typeGuardText(int kind) {
    switch (kind) {
        case 1: return "请先设置电流型!";
        case 2: return "请先设置电压型!";
        default: return "请先设置DQ型!";
    }
}

}  // namespace

bool Station::typeIs(int kind) {
    if (st_.AQOutType == kind) return true;
    e_.message(typeGuardText(kind));
    return false;
}

void Station::autoCheck(int kind, const char* tag) {
    guarded(e_.log(), tag, [&] {
        if (!typeIs(kind) || st_.AQRun.active()) return;
        startRun(RunKind::AutoCheck);
        st_.AQStop = 0;
        st_.AQReadsLeft = st_.AQReadRepeat;
        const int points = kind == 1 ? 3 : 2;
        for (int p = 0; p < points; ++p) {
            for (int r = 0; r <= st_.AQReadsLeft; ++r) push(AQ_JOB_READ_AI);
            if (kind == 3) {
                push(AQ_JOB_WRITE_AQDQ);
                push(AQ_JOB_WRITE_DQ);
            } else {
                push(AQ_JOB_WRITE_AO);
            }
        }
        st_.AQCheckKind = static_cast<std::int16_t>(kind);
        st_.AQCheckStep = static_cast<std::int16_t>(points);
        f_.AutoCheck.setEnabled(false);
        f_.SetVAutoCheck.setEnabled(false);
        f_.DQAutoCheck.setEnabled(false);
        kickPump();
    });
}

void Station::AutoCheck_Click() { autoCheck(1, "ShowSysInfo(Form_AQ::AutoCheck_Click)"); }
void Station::SetVAutoCheck_Click() { autoCheck(2, "SetVAutoCheck_Click(Form_AQ)"); }
void Station::DQAutoCheck_Click() { autoCheck(3, "ShowSysInfo(Form_AQ::DQAutoCheck_Click)"); }

// A running reading's button stops it, whatever type is now on record:
// the boxes coloured, the outputs back at point 0.
bool Station::stopIfRunning(ui::CommandButton& button, const char* idle) {
    if (button.caption() == idle) return false;
    StopReadAI();
    CheckMVDQ();
    WriteZero();
    return true;
}

// A continuous reading starts after any other has stopped: false when
// another kind of run holds the station.
bool Station::startReading(ui::CommandButton& button, RunKind kind) {
    if (st_.AQRun.active() && !st_.AQRun.continuous()) return false;
    StopReadAI();
    button.setCaption("停止");
    st_.AQStop = 0;
    startRun(kind);
    return true;
}

void Station::manualCheck(ui::CommandButton& button, const char* idle, int kind, int point, const char* tag) {
    guarded(e_.log(), tag, [&] {
        if (stopIfRunning(button, idle)) return;
        if (!typeIs(kind) || !startReading(button, RunKind::ManualCheck)) return;
        push(AQ_JOB_READ_AI);
        if (kind == 3) {
            push(AQ_JOB_WRITE_AQDQ);
            push(AQ_JOB_WRITE_DQ);
        } else {
            push(AQ_JOB_WRITE_AO);
        }
        st_.AQManualPoint = static_cast<std::int16_t>(point);
        st_.AQCheckKind = static_cast<std::int16_t>(kind);
        kickPump();
    });
}

void Station::ManualCheckM_Click() {
    manualCheck(f_.ManualCheckM, "验证0", 1, 0, "ShowSysInfo(Form_AQ::ManualCheckM_Click)");
}
void Station::ManualCheck10mA_Click() {
    manualCheck(f_.ManualCheck10mA, "验证10", 1, 1, "ShowSysInfo(Form_AQ::ManualCheck10mA_Click)");
}
void Station::ManualCheck20mA_Click() {
    manualCheck(f_.ManualCheck20mA, "验证20", 1, 2, "ShowSysInfo(Form_AQ::ManualCheck20mA_Click)");
}
void Station::ManualCheckV_Click() {
    manualCheck(f_.ManualCheckV, "验证5", 2, 0, "ShowSysInfo(Form_AQ::ManualCheckV_Click)");
}
void Station::ManualCheck10V_Click() {
    manualCheck(f_.ManualCheck10V, "验证10", 2, 1, "ShowSysInfo(Form_AQ::ManualCheck10V_Click)");
}
void Station::ManualCheckDQ_Click() {
    manualCheck(f_.ManualCheckDQ, "低验证", 3, 0, "ShowSysInfo(Form_AQ::ManualCheckDQ_Click)");
}
void Station::ManualCheckDQF_Click() {
    manualCheck(f_.ManualCheckDQF, "高验证", 3, 1, "ShowSysInfo(Form_AQ::ManualCheckDQF_Click)");
}

// ===================================================================
// Colouring
// ===================================================================

void Station::CheckMVDQ() {
    const bool special = st_.AQSpecialDQ == -1;
    const std::array<std::pair<ui::ControlArray<ui::TextBox>*, Limits>, 11> groups{{
        {&f_.AQZ_M, {4.0, 7.0}},
        {&f_.AQF_M, {13.5, 17.5}},
        {&f_.AQZ_V, {5.0, 7.0}},
        {&f_.AQF_V, {15.5, 18.5}},
        {&f_.AQ_M_0, {-0.1, 0.1}},
        {&f_.AQ_M_10, {9.9, 10.1}},
        {&f_.AQ_M_20, {19.9, 20.1}},
        {&f_.AQ_V_5, {4.9, 5.1}},
        {&f_.AQ_V_10, {9.9, 10.1}},
        {&f_.AQ_T_0, special ? Limits{-1.0, 2.0} : Limits{-3.5, -1.0}},
        {&f_.AQ_F_0, special ? Limits{20.0, 23.5} : Limits{18.0, 22.0}},
    }};
    bool logged = false;
    for (int i = 0; i < 8; ++i)
        for (const auto& [boxes, limits] : groups) {
            ui::TextBox& box = (*boxes)[i];
            const std::string text = box.text();
            if (text.empty()) continue;
            const std::optional<double> v = common::parseNumber(text);
            // A text that is no number fails its box and the pass goes on.
            if (!v && !logged) {
                logged = true;
                guarded(e_.log(), "CheckMVDQ(Form_AQ)", [] { throw Failure(failtext::kTypeMismatch, 13); });
            }
            box.setBackColor(v && within(*v, limits) ? ui::colors::White : ui::colors::Red);
        }
}

}  // namespace qmx::aqstation

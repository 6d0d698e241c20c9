// The station's window and state: its endpoints, opening and closing (the
// routing of the device's replies to it and the hand-back of the link), the
// mode option, the special-DQ box, the stop shared by every running
// reading, and the runs.
#include "aqstation/station.h"

#include <cstdio>

#include "common/device_constants.h"
#include "common/error_log.h"
#include "platform/failure.h"

namespace qmx::aqstation {

using common::guarded;

std::string fixed3(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    // A value that rounds to zero shows no sign.
    if (s == "-0.000") s = "0.000";
    return s;
}

namespace {

constexpr const char* kCommTag = "ShowSysInfo(Form_AQ::OnDevReturnFromComm)";
constexpr const char* kSockTag = "ShowSysInfo(Form_AQ::OnDevReturnFromSock)";

}  // namespace

// The device under test: the main window's serial port and read/write
// socket, the station's own stack, timers and interval. A refused request
// acts on nothing and ends by its time-out.
link::Endpoint::Parts Station::deviceParts(link::Engine& engine, StationState& state, FormAQ& form,
                                           const std::int16_t& pollInterval) {
    return link::Endpoint::Parts{
        .state = engine.state(),
        .pump = link::JobPump::Wiring{state.AQChannel, form.Timer1, form.Timer2, nullptr, pollInterval,
                                      engine.log(), "ShowSysInfo(Form_AQ::Timer1_Timer)", true},
        .serial = &engine.serialPort(),
        .socket = &engine.serviceSocket(),
        .ownerTag = 0,
        .sendTag = "SendCommand(Form_AQ)",
        .readTag = "ReadCmd(Form_AQ)",
        .writeTag = "WriteCmd(Form_AQ)",
        .serialReplyTag = kCommTag,
        .netReplyTag = kSockTag,
        .leastDatagram = common::kReplyDataAt,
        .readRefused = nullptr,
        .writeRefused = nullptr,
    };
}

Station::Station(link::Engine& engine, StationPanel& panel, StationState& state, channels::OutputRecordsPort& io)
    : e_(engine),
      ls_(engine.state()),
      panel_(panel),
      st_(state),
      io_(io),
      f_(engine.loop()),
      SocketM_(engine.loop()),
      SocketV_(engine.loop()),
      device_(deviceParts(engine, state, f_, pumpInterval_)),
      moduleM_(moduleParts(true), device_),
      moduleV_(moduleParts(false), device_) {
    device_.linkInUse = [this] {
        return st_.AQSerialLink != 0 ? link::LinkKind::Serial : link::LinkKind::Network;
    };
    // Replies are told apart by the run that asked for them.
    for (link::Endpoint* e : {&device_, &moduleM_, &moduleV_}) e->requestTag = [this] { return st_.AQRun.id; };
    link::JobPump& pump = device_.pump();
    pump.beforeTick = [this] { checkRunEnd(); };
    pump.status = [this](const char* text) { f_.Text1.setText(text); };
    pump.afterTick = [this](bool idle) { idleTick(idle); };
    pump.timedOut = [this] { f_.Text1.setText("通讯超时"); };
    addRows();
    addModuleRows();

    f_.onLoad = [this] { Form_Load(); };
    f_.onUnload = [this](int& cancel) { Form_Unload(cancel); };
    f_.Timer1.onTimer = [this] { Timer1_Timer(); };
    f_.Timer2.onTimer = [this] { Timer2_Timer(); };
    f_.AutoManual.wire(&ui::OptionButton::onClick, [this](int i) { AutoManual_Click(i); });
    f_.SpecalDQ.onClick = [this] { SpecalDQ_Click(); };
    f_.AutoCheck.onClick = [this] { AutoCheck_Click(); };
    f_.SetVAutoCheck.onClick = [this] { SetVAutoCheck_Click(); };
    f_.DQAutoCheck.onClick = [this] { DQAutoCheck_Click(); };
    f_.ManualCheckM.onClick = [this] { ManualCheckM_Click(); };
    f_.ManualCheck10mA.onClick = [this] { ManualCheck10mA_Click(); };
    f_.ManualCheck20mA.onClick = [this] { ManualCheck20mA_Click(); };
    f_.ManualCheckV.onClick = [this] { ManualCheckV_Click(); };
    f_.ManualCheck10V.onClick = [this] { ManualCheck10V_Click(); };
    f_.ManualCheckDQ.onClick = [this] { ManualCheckDQ_Click(); };
    f_.ManualCheckDQF.onClick = [this] { ManualCheckDQF_Click(); };
    f_.SetMA.onClick = [this] { SetMA_Click(); };
    f_.SetVStyle.onClick = [this] { SetVStyle_Click(); };
    f_.SetDQStyle.onClick = [this] { SetDQStyle_Click(); };
    f_.AutoAdjustM.onClick = [this] { AutoAdjustM_Click(); };
    f_.AutoAdjustV.onClick = [this] { AutoAdjustV_Click(); };
    f_.ManualAdjustM.onClick = [this] { ManualAdjustM_Click(); };
    f_.ManualAdjustMF.onClick = [this] { ManualAdjustMF_Click(); };
    f_.ManualAdjustV.onClick = [this] { ManualAdjustV_Click(); };
    f_.ManualAdjustVF.onClick = [this] { ManualAdjustVF_Click(); };
    f_.WriteTFM.onClick = [this] { WriteTFM_Click(); };
    f_.WriteTFV.onClick = [this] { WriteTFV_Click(); };
    wireModules();
}

Station::~Station() = default;

// ===================================================================
// Opening and closing
// ===================================================================

void Station::bt_AQAuto_Click() { f_.show(); }

void Station::Form_Load() {
    guarded(e_.log(), "ShowSysInfo(Form_AQ::Form_Load)", [&] {
        st_.AQStationOpen = -1;
        // The main window's pump rests while the station holds the link:
        // paused, its window disabled, and nothing left that could restart
        // it (its reply time-out, the receive watchdog, the pause timer).
        auto& lp = e_.panel();
        if (lp.cmdPause.caption() == "暂停") e_.cmdPause_Click();
        lp.window().setEnabled(false);
        lp.Timer1.setEnabled(false);
        lp.Timer2.setEnabled(false);
        lp.timMscon.setEnabled(false);
        lp.Sleep_Timer.setEnabled(false);
        e_.pump().forgetWait();
        if (e_.serialPort().isOpen()) e_.serialPort().flushInput();

        f_.txtIpM.setText(st_.RefHostM);
        f_.txtIpV.setText(st_.RefHostV);
        st_.AQAutoMode = f_.AutoManual[0].value() ? -1 : 0;
        st_.AQManualMode = f_.AutoManual[1].value() ? -1 : 0;
        if (st_.AQAutoMode != 0) refreshStarters();
        f_.SpecalDQ.setValue(st_.AQSpecialDQ != 0 ? 1 : 0);

        SocketM_.setRemote(st_.RefHostM, refPort_);
        SocketV_.setRemote(st_.RefHostV, refPort_);

        const std::array<std::pair<ui::ControlArray<ui::TextBox>*, Texts8*>, 7> results{{
            {&f_.AQ_M_0, &st_.AQResultM0},
            {&f_.AQ_M_10, &st_.AQResultM10},
            {&f_.AQ_M_20, &st_.AQResultM20},
            {&f_.AQ_V_5, &st_.AQResultV5},
            {&f_.AQ_V_10, &st_.AQResultV10},
            {&f_.AQ_T_0, &st_.AQResultT0},
            {&f_.AQ_F_0, &st_.AQResultF0},
        }};
        for (int i = 0; i < 8; ++i) {
            auto& cb = f_.cbAQType[i];
            cb.setList(0, "电压输出");
            cb.setList(1, "电流输出");
            cb.setList(2, "开关量输出");
            if (st_.AQResultsLoaded == -1) {
                for (auto& [boxes, texts] : results) {
                    const std::string& t = (*texts)[static_cast<std::size_t>(i)];
                    if (!t.empty()) (*boxes)[i].setText(t);
                }
            }
        }
        st_.AQResultsLoaded = 0;

        // The pump (running from the window's design) reads the channel
        // types first, then the zero and full values.
        push(AQ_JOB_READ_AQ_ZEROFULL);
        push(AQ_JOB_READ_AQ_TYPE);
    });
}

void Station::Form_Unload(int& /*cancel*/) {
    guarded(e_.log(), "ShowSysInfo(Form_AQ::Form_Unload)", [&] {
        st_.AQStationOpen = 0;
        st_.AQSpecialDQ = 0;
        // Nothing the station queued or asked for outlives it: the next
        // opening starts from its own two reads.
        st_.AQChannel.clear();
        st_.AQRun = {};
        for (link::Endpoint* e : {&device_, &moduleM_, &moduleV_}) e->forgetRequests();
        st_.AQFixtureSwitch = 0;
        st_.AQCalRunning = 0;
        st_.AQAdjRunning = 0;
        st_.AQStop = -1;
        SocketM_.close();
        SocketV_.close();

        // The link goes back as the main window now stands: a network
        // device that the presence check dropped while the station was open
        // is not polled again; the pump waits until the engineer picks a
        // device from the list.
        auto& lp = e_.panel();
        const bool deviceLost = e_.networkChosen() && !e_.chosenDevice();
        if (!deviceLost && lp.cmdPause.caption() != "暂停") e_.cmdPause_Click();
        lp.window().setEnabled(true);
        if (!deviceLost) lp.Timer1.setEnabled(true);
        if (e_.serialPort().isOpen()) e_.serialPort().flushInput();
    });
}

// ===================================================================
// Mode, special DQ, stop
// ===================================================================

void Station::AutoManual_Click(int /*index*/) {
    guarded(e_.log(), "ShowSysInfo(Form_AQ::AutoManual_Click)", [&] {
        st_.AQAutoMode = f_.AutoManual[0].value() ? -1 : 0;
        st_.AQManualMode = f_.AutoManual[1].value() ? -1 : 0;
        if (st_.AQAutoMode != 0) {
            StopReadAI();
            st_.AQAdjRunning = 0;
            refreshStarters();
        } else if (st_.AQManualMode != 0) {
            StopReadAI();
            st_.AQCalRunning = 0;
            refreshStarters();
        } else {
            e_.message("出错了!");
        }
    });
}

void Station::SpecalDQ_Click() {
    guarded(e_.log(), "SpecalDQ_Click(Form_AQ)", [&] { st_.AQSpecialDQ = f_.SpecalDQ.value() == 1 ? -1 : 0; });
}

void Station::StopReadAI() {
    guarded(e_.log(), "StopReadAI(Form_AQ)", [&] {
        st_.AQStop = -1;
        dropRun();
        f_.ManualCheckM.setCaption("验证0");
        f_.ManualCheck10mA.setCaption("验证10");
        f_.ManualCheck20mA.setCaption("验证20");
        f_.ManualCheckV.setCaption("验证5");
        f_.ManualCheck10V.setCaption("验证10");
        f_.ManualCheckDQ.setCaption("低验证");
        f_.ManualCheckDQF.setCaption("高验证");
        f_.ManualAdjustM.setCaption("校准零点");
        f_.ManualAdjustV.setCaption("校准零点");
        f_.ManualAdjustMF.setCaption("校准满度");
        f_.ManualAdjustVF.setCaption("校准满度");
        f_.Text1.setText("已停止");
        st_.AQCalRunning = 0;
        st_.AQAdjRunning = 0;
    });
}

void Station::Manual_Click() { e_.log().append(common::LogFile::Main, "ShowSysInfo(Form_AQ::Manual_Click)", ""); }

// ===================================================================
// Runs
// ===================================================================

void Station::startRun(RunKind kind) {
    st_.AQRun = StationRun{kind, ++st_.AQRunCount, st_.AQChannel.JobTop};
    refreshStarters();
}

void Station::endRun() {
    st_.AQRun = {};
    refreshStarters();
}

void Station::dropRun() {
    if (!st_.AQRun.active()) return;
    auto& ch = st_.AQChannel;
    if (ch.JobTop > st_.AQRun.mark) ch.JobTop = st_.AQRun.mark;
    endRun();
}

bool Station::awaiting() { return !f_.Timer1.enabled() && f_.Timer2.enabled(); }

void Station::checkRunEnd() {
    const StationRun& run = st_.AQRun;
    if (!run.active() || st_.AQChannel.JobTop > run.mark || awaiting()) return;
    const RunKind kind = run.kind;
    endRun();
    if (kind == RunKind::AutoCheck) {
        // The run's last reading did not complete it: a reading of the
        // last point was lost.
        CheckMVDQ();
        f_.Text1.setText("自动验证未完成：有读数丢失");
    } else if (kind == RunKind::AutoCal && st_.AQCalRunning != 0) {
        st_.AQCalRunning = 0;
        f_.Text1.setText("自动校准未完成：写满度无应答");
    }
}

// Which starters the mode and the run leave enabled: the type buttons only
// while no run is queued or active; the automatic ones in automatic mode
// with no run; the manual ones in manual mode with no run or a continuous
// reading, which they stop before they start.
void Station::refreshStarters() {
    const bool run = st_.AQRun.active();
    const bool manualMayStart = !run || st_.AQRun.continuous();
    const bool autoMode = st_.AQAutoMode != 0;
    const bool manualMode = !autoMode && st_.AQManualMode != 0;
    for (ui::CommandButton* b : {&f_.SetMA, &f_.SetVStyle, &f_.SetDQStyle}) b->setEnabled(!run);
    for (ui::CommandButton* b :
         {&f_.AutoCheck, &f_.SetVAutoCheck, &f_.DQAutoCheck, &f_.AutoAdjustM, &f_.AutoAdjustV})
        b->setEnabled(autoMode && !run);
    for (ui::CommandButton* b : {&f_.ManualCheckM, &f_.ManualCheck10mA, &f_.ManualCheck20mA, &f_.ManualCheckV,
                                 &f_.ManualCheck10V, &f_.ManualCheckDQ, &f_.ManualCheckDQF, &f_.ManualAdjustM,
                                 &f_.ManualAdjustV, &f_.ManualAdjustMF, &f_.ManualAdjustVF, &f_.WriteTFM,
                                 &f_.WriteTFV})
        b->setEnabled(manualMode && manualMayStart);
}

void Station::kickPump() {
    if (!awaiting()) f_.Timer1.setEnabled(true);
}

// After an automatic run whose last job timed out, every idle tick gives
// the automatic checks back and colours the boxes while the text stays.
void Station::idleTick(bool idle) {
    if (!idle) return;
    guarded(e_.log(), "ShowSysInfo(Form_AQ::Timer1_Timer)", [&] {
        if (f_.Text1.text() == "通讯超时" && st_.AQAutoMode == -1) {
            f_.AutoCheck.setEnabled(true);
            f_.SetVAutoCheck.setEnabled(true);
            f_.DQAutoCheck.setEnabled(true);
            CheckMVDQ();
        }
    });
}

// ===================================================================
// Registration
// ===================================================================

void registerStation(link::Engine& e, Station& s, mainwin::SysInfoEvents& sysInfo) {
    // The device's replies go to the station's endpoint while it is open.
    e.routeReplies([&s]() -> link::Endpoint* { return s.state().AQStationOpen != 0 ? &s.endpoint() : nullptr; });
    // Its serial or network table follows the main window's link option,
    // the last step of the choice.
    e.events.linkChosen.subscribe(
        [&s](int index) {
            if (index == 0) s.state().AQSerialLink = -1;
            else if (index == 1) s.state().AQSerialLink = 0;
        },
        3);
    e.events.linkStopped.subscribe([&s](link::LinkKind) { s.panel().bt_AQAuto.setEnabled(false); });
    // This edition has no AQ station on the main window: a freshly shown
    // device leaves its button hidden.
    sysInfo.controlsReset.subscribe([&s] {
        auto& b = s.panel().bt_AQAuto;
        b.setEnabled(false);
        b.setVisible(false);
    });
    s.panel().bt_AQAuto.onClick = [&s] { s.bt_AQAuto_Click(); };
}

void Station::resetForNewRun() {
    for (link::Endpoint* e : {&device_, &moduleM_, &moduleV_}) e->resetForNewRun();
    SocketM_.close();
    SocketV_.close();
}

}  // namespace qmx::aqstation

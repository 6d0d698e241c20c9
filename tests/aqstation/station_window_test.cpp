// The station's window against the whole program on the simulated device:
// opening takes the link over from the main window and closing hands it
// back, the mode option, the special-DQ box, the stop, imported results.
#include <gtest/gtest.h>

#include "station_rig.h"

namespace qmx::aqstation::testing {
namespace {

struct MainWindowTimers {
    bool timer1, timer2, watchdog, sleep, presence;
};
MainWindowTimers timersOf(app::Form1Controls& f) {
    return {f.Timer1.enabled(), f.Timer2.enabled(), f.timMscon.enabled(), f.Sleep_Timer.enabled(),
            f.timCheckDevice.enabled()};
}

// From either caption of the pause button: the main pump and everything
// that could restart it rest while the station is open, and the main window
// runs its pump again, unpaused, after it.
TEST(StationWindow, OpeningRestsTheMainPumpAndClosingHandsItBackFromEitherPauseCaption) {
    for (const char* caption : {"暂停", "继续"}) {
        SCOPED_TRACE(caption);
        StationRig r;
        r.startSerial();
        if (std::string(caption) == "继续") r.w.link.cmdPause_Click();
        ASSERT_EQ(r.f.cmdPause.caption(), caption);
        // A firmware pause and a watchdog still running must not restart
        // the main pump under the station.
        r.f.Sleep_Timer.setEnabled(true);
        r.f.timMscon.setEnabled(true);
        r.f.Timer2.setEnabled(true);

        r.w.controls.bt_AQAuto.onClick();
        EXPECT_TRUE(r.q.visible());
        EXPECT_EQ(r.st.AQStationOpen, -1);
        EXPECT_FALSE(r.f.enabled());
        EXPECT_EQ(r.f.cmdPause.caption(), "继续");
        const MainWindowTimers open = timersOf(r.f);
        EXPECT_FALSE(open.timer1);
        EXPECT_FALSE(open.timer2);
        EXPECT_FALSE(open.watchdog);
        EXPECT_FALSE(open.sleep);
        EXPECT_FALSE(open.presence);
        // The station's own pump runs from its design: 500 ms, reply
        // time-out 3000 ms armed.
        EXPECT_TRUE(r.q.Timer1.enabled());
        EXPECT_EQ(r.q.Timer1.interval(), 500);
        EXPECT_TRUE(r.q.Timer2.enabled());
        EXPECT_EQ(r.q.Timer2.interval(), 3000);
        r.run(5000);

        ASSERT_TRUE(r.q.unload());
        EXPECT_FALSE(r.q.loaded());
        EXPECT_EQ(r.st.AQStationOpen, 0);
        EXPECT_TRUE(r.f.enabled());
        EXPECT_EQ(r.f.cmdPause.caption(), "暂停");
        EXPECT_TRUE(r.f.Timer1.enabled());
        EXPECT_TRUE(r.f.timCheckDevice.enabled());
        // The main pump talks to the device again.
        const std::size_t before = r.dev.log().size();
        r.run(3000);
        EXPECT_GT(r.dev.log().size(), before);
        EXPECT_FALSE(r.q.loaded());
        EXPECT_TRUE(r.stationLogTags().empty());
    }
}

// Closing forgets what the station queued and what was pending: the next
// opening sends its own two reads and nothing else.
TEST(StationWindow, JobsQueuedBeforeClosingNeverReachTheDevice) {
    StationRig r;
    r.startSerial();
    r.station.bt_AQAuto_Click();
    // Queued behind the opening's reads, then the window closes before the
    // pump's first tick.
    r.station.push(AQ_JOB_READ_AQ_ZEROFULL);
    r.station.push(AQ_JOB_READ_AQ_ZEROFULL);
    r.station.push(AQ_JOB_FIXTURE, 1);
    r.st.AQFixtureSwitch = -1;
    r.st.AQCalRunning = -1;
    r.st.AQAdjRunning = -1;
    const std::size_t atOpen = r.dev.log().size();
    ASSERT_TRUE(r.q.unload());
    EXPECT_EQ(r.st.AQChannel.JobTop, 0);
    EXPECT_EQ(r.st.AQFixtureSwitch, 0);
    EXPECT_EQ(r.st.AQCalRunning, 0);
    EXPECT_EQ(r.st.AQAdjRunning, 0);
    EXPECT_EQ(r.st.AQStop, -1);

    // The main pump keeps the line busy; pause it to see the station alone.
    r.w.link.cmdPause_Click();
    r.run(1000);
    for (const auto& e : r.requestsSince(atOpen)) EXPECT_NE(e.command, 35) << e.fields;
    EXPECT_TRUE(r.modules.atV.empty());

    const std::size_t atReopen = r.dev.log().size();
    r.station.bt_AQAuto_Click();
    r.run(6000);
    std::vector<int> commands;
    for (const auto& e : r.requestsSince(atReopen)) commands.push_back(e.command);
    // Types first (pushed last), then the zero and full values.
    EXPECT_EQ(commands, (std::vector<int>{39, 35}));
    EXPECT_TRUE(r.modules.atV.empty());
    EXPECT_EQ(r.st.AQChannel.JobTop, 0);
}

// The results of an imported image show once, uncoloured; the arrays keep
// them for the next save.
TEST(StationWindow, ImportedResultsShowAtTheNextOpeningOnly) {
    StationRig r;
    r.startSerial();
    r.st.AQResultM20[0] = "19.998";
    r.st.AQResultV5[7] = "5.010";
    r.st.AQResultF0[3] = "23.000";  // outside its limits: still not coloured here
    r.st.AQResultsLoaded = -1;
    r.station.bt_AQAuto_Click();
    EXPECT_EQ(r.q.AQ_M_20[0].text(), "19.998");
    EXPECT_EQ(r.q.AQ_V_5[7].text(), "5.010");
    EXPECT_EQ(r.q.AQ_F_0[3].text(), "23.000");
    EXPECT_EQ(r.q.AQ_F_0[3].backColor(), ui::colors::Window);
    EXPECT_EQ(r.q.AQ_M_0[0].text(), "");
    EXPECT_EQ(r.st.AQResultsLoaded, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(r.q.cbAQType[i].listCount(), 3);
        EXPECT_EQ(r.q.cbAQType[i].list(2), "开关量输出");
    }

    ASSERT_TRUE(r.q.unload());
    r.station.bt_AQAuto_Click();
    EXPECT_EQ(r.q.AQ_M_20[0].text(), "");
    EXPECT_EQ(r.q.AQ_V_5[7].text(), "");
    EXPECT_EQ(r.st.AQResultM20[0], "19.998");
    EXPECT_EQ(r.st.AQResultV5[7], "5.010");
}

TEST(StationWindow, SpecialDqIsUntickedAtEveryOpening) {
    StationRig r;
    r.startSerial();
    r.station.bt_AQAuto_Click();
    ASSERT_TRUE(r.q.SpecalDQ.press());
    EXPECT_EQ(r.st.AQSpecialDQ, -1);
    ASSERT_TRUE(r.q.unload());
    EXPECT_EQ(r.st.AQSpecialDQ, 0);
    r.station.bt_AQAuto_Click();
    EXPECT_EQ(r.q.SpecalDQ.value(), 0);
    ASSERT_TRUE(r.q.SpecalDQ.press());
    ASSERT_TRUE(r.q.SpecalDQ.press());
    EXPECT_EQ(r.st.AQSpecialDQ, 0);
}

std::vector<std::string> enabledStarters(FormAQ& q) {
    std::vector<std::string> on;
    for (ui::CommandButton* b :
         {&q.SetMA, &q.SetVStyle, &q.SetDQStyle, &q.AutoCheck, &q.SetVAutoCheck, &q.DQAutoCheck, &q.AutoAdjustM,
          &q.AutoAdjustV, &q.ManualCheckM, &q.ManualCheck10mA, &q.ManualCheck20mA, &q.ManualCheckV,
          &q.ManualCheck10V, &q.ManualCheckDQ, &q.ManualCheckDQF, &q.ManualAdjustM, &q.ManualAdjustV,
          &q.ManualAdjustMF, &q.ManualAdjustVF, &q.WriteTFM, &q.WriteTFV})
        if (b->enabled()) on.push_back(b->name());
    return on;
}

// Each mode enables its own group; the type buttons stay in both. Every
// switch stops what was reading.
TEST(StationWindow, TheModeOptionEnablesItsGroupAndStops) {
    StationRig r;
    r.startSerial();
    r.station.bt_AQAuto_Click();
    const std::vector<std::string> automatic{"SetMA",         "SetVStyle",   "SetDQStyle", "AutoCheck",
                                             "SetVAutoCheck", "DQAutoCheck", "AutoAdjustM", "AutoAdjustV"};
    const std::vector<std::string> manual{
        "SetMA",          "SetVStyle",     "SetDQStyle",    "ManualCheckM",   "ManualCheck10mA",
        "ManualCheck20mA", "ManualCheckV", "ManualCheck10V", "ManualCheckDQ", "ManualCheckDQF",
        "ManualAdjustM",  "ManualAdjustV", "ManualAdjustMF", "ManualAdjustVF", "WriteTFM",
        "WriteTFV"};
    EXPECT_EQ(enabledStarters(r.q), automatic);
    EXPECT_EQ(r.st.AQAutoMode, -1);
    EXPECT_EQ(r.st.AQManualMode, 0);

    struct Step {
        int option;
        std::vector<std::string> enabled;
        std::int16_t autoMode, manualMode;
    };
    for (const Step& s : {Step{1, manual, 0, -1}, Step{0, automatic, -1, 0}, Step{1, manual, 0, -1}}) {
        r.st.AQCalRunning = -1;
        r.st.AQAdjRunning = -1;
        r.q.ManualCheck10V.setCaption("停止");
        ASSERT_TRUE(r.q.AutoManual[s.option].press());
        EXPECT_EQ(enabledStarters(r.q), s.enabled) << s.option;
        EXPECT_EQ(r.st.AQAutoMode, s.autoMode);
        EXPECT_EQ(r.st.AQManualMode, s.manualMode);
        EXPECT_EQ(r.q.Text1.text(), "已停止");
        EXPECT_EQ(r.q.ManualCheck10V.caption(), "验证10");
        EXPECT_EQ(r.st.AQStop, -1);
        EXPECT_EQ(r.st.AQCalRunning, 0);
        EXPECT_EQ(r.st.AQAdjRunning, 0);
    }

    // Neither option set: only the message.
    r.q.AutoManual[1].setValue(false);
    r.q.Text1.setText("x");
    r.station.AutoManual_Click(0);
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.dialogs.messages()[0].text, "出错了!");
    EXPECT_EQ(r.q.Text1.text(), "x");
    EXPECT_TRUE(r.stationLogTags().empty());
}

TEST(StationWindow, StopRestoresEveryIdleCaption) {
    StationRig r;
    r.startSerial();
    r.station.bt_AQAuto_Click();
    std::vector<ui::CommandButton*> buttons{&r.q.ManualCheckM,  &r.q.ManualCheck10mA, &r.q.ManualCheck20mA,
                                            &r.q.ManualCheckV,  &r.q.ManualCheck10V,  &r.q.ManualCheckDQ,
                                            &r.q.ManualCheckDQF, &r.q.ManualAdjustM,  &r.q.ManualAdjustV,
                                            &r.q.ManualAdjustMF, &r.q.ManualAdjustVF};
    for (auto* b : buttons) b->setCaption("停止");
    r.station.StopReadAI();
    std::vector<std::string> captions;
    for (auto* b : buttons) captions.push_back(b->caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"验证0", "验证10", "验证20", "验证5", "验证10", "低验证", "高验证",
                                                  "校准零点", "校准零点", "校准满度", "校准满度"}));
    EXPECT_EQ(r.q.Text1.text(), "已停止");

    // The handler no control raises only writes its line.
    r.station.Manual_Click();
    EXPECT_EQ(r.stationLogTags(), (std::vector<std::string>{"ShowSysInfo(Form_AQ::Manual_Click)"}));
    EXPECT_EQ(r.logTexts().back(), "");
}

// A full stack refuses the opening's reads before its top moves; the pump
// goes on working.
TEST(StationWindow, AFullStackRefusesThePushAndThePumpStillWorks) {
    StationRig r;
    r.startSerial();
    r.st.AQChannel.JobTop = link::kJobStackLast;
    r.station.bt_AQAuto_Click();
    EXPECT_EQ(r.st.AQChannel.JobTop, link::kJobStackLast);
    EXPECT_EQ(r.stationLogTags(), (std::vector<std::string>{"ShowSysInfo(Form_AQ::Form_Load)"}));
    r.run(1750);  // three ticks, each removing one job
    EXPECT_EQ(r.st.AQChannel.JobTop, link::kJobStackLast - 3);
    EXPECT_EQ(r.stationLogTags().size(), 1u);
}

}  // namespace
}  // namespace qmx::aqstation::testing

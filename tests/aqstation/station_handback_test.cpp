// The station hands the link back as the main window stands when it
// closes: a network device dropped while the station was open is not
// polled again until the engineer picks one.
#include <gtest/gtest.h>

#include "station_rig.h"

namespace qmx::aqstation::testing {
namespace {

TEST(StationHandBack, ADeviceDroppedWhileTheStationWasOpenIsNotPolledAfterIt) {
    StationRig r;
    r.startNetwork();
    r.f.bt_AQAuto.onClick();
    ASSERT_TRUE(r.runUntil([&] { return r.q.Text1.text() == "读AQ零点满度成功"; }, 5000));
    // An announcement heard while the station is open starts the presence
    // check again; then the device falls silent and is dropped behind the
    // station.
    r.run(4000);
    r.dev.stopAnnouncements();
    ASSERT_TRUE(r.runUntil([&] { return r.f.cmbDevice.listCount() == 0; }, 30000));
    ASSERT_FALSE(r.w.link.chosenDevice().has_value());

    ASSERT_TRUE(r.q.unload());
    EXPECT_TRUE(r.f.enabled());
    EXPECT_FALSE(r.f.Timer1.enabled());
    const std::size_t atClose = r.dev.log().size();
    r.run(20000);
    EXPECT_TRUE(r.requestsSince(atClose).empty());
    EXPECT_FALSE(r.f.Timer1.enabled());

    // The device announces itself again; the engineer picks it and the
    // main window reads it.
    r.dev.startAnnouncements({"127.0.0.1", r.w.link.discoverySocket().localPort()}, 3000);
    ASSERT_TRUE(r.runUntil([&] { return r.f.cmbDevice.listCount() == 1; }, 5000));
    r.run(5000);
    EXPECT_TRUE(r.requestsSince(atClose).empty());
    r.f.cmbDevice.setListIndex(0);
    r.run(3000);
    EXPECT_FALSE(r.requestsSince(atClose).empty());
    EXPECT_TRUE(r.f.Timer1.enabled() || r.f.Timer2.enabled());
}

}  // namespace
}  // namespace qmx::aqstation::testing

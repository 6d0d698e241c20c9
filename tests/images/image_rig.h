/*
 * Shared helpers for the image tests: byte-exact file reading and writing, a lookup of the
 * expected files, two routines that put the window and its state into a fully filled or a fully
 * emptied form, and a fixture built on LinkRig. A test constructs ImageRig, which fills the lists
 * before anything else runs. It then calls fillWindow or clearWindow, queues dialog answers and
 * paths, and drives the dispatcher, import or save object that the rig exposes. Afterwards
 * messages() gives the texts of the message boxes shown, in the order they appeared.
 */
#pragma once
// The program's main window (its link with every subsystem registered, no
// start-up) with its lists filled as the start-up and the link start fill
// them, and a simulated device on a pty. The image files' parts are the
// program's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "images/image_import.h"
#include "images/image_save.h"
#include "images/item_dispatcher.h"
#include "link_rig.h"

namespace qmx::images::testing {

// Binary mode keeps CR LF pairs and multibyte text untouched, so comparisons with the expected
// files are byte for byte. A missing file yields an empty string rather than an error, because the
// stream simply gives no characters.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream closes at the end of the statement, which flushes the bytes; any existing
// file is truncated first.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The expected files live in the directory named by the QMX_IMAGES_GOLDEN macro, which the build
// must define for this to compile. An unknown name gives an empty string by way of readFile.
inline std::string golden(const std::string& name) { return readFile(std::string(QMX_IMAGES_GOLDEN) + "/" + name); }

// Fills every control and variable an image carries with values of its own
// (the expected files hold the same values, written by hand).
inline void fillWindow(app::Form1Controls& f, app::State& st) {
    f.lblNUM.setText("19624030500012");
    f.txthardwarenum.setText("HW-3");
    // Values with spaces around them (here, in txtTempComp and in ChnlDis) are deliberate. The
    // expected files hold the same values, so any trimming or keeping of spaces shows up as a byte
    // difference.
    f.txtSeries.setText(" 12");
    f.lblVersion.setCaption("V2.1");
    f.txtModuleAddr.setText("5");
    f.txt_HardAddr.setText("7");
    f.txtInnerVersion.setText("億亊個");  // trail bytes 7C, 7E, 80 in the file
    f.txtDevID.setText("DEV9");
    f.txtPD_Tag.setText("ZNB4000-A");
    f.txtDeviceType.setText("ZNB4000");
    const char* ip[] = {"192", "168", "1", "20"};
    for (int i = 0; i < 4; ++i) f.txtIp[i].setText(ip[i]);
    const char* mac[] = {"00", "1A", "2B", "3C", "4D", "5E"};
    for (int i = 0; i < 6; ++i) f.txt_MAC[i].setText(mac[i]);
    // Port 0 gets different indexes from port 1, which is all zeros, so each port's lists are told
    // apart in the file.
    f.Combo6[0].setListIndex(2);
    f.Combo7[0].setListIndex(1);
    f.Combo8[0].setListIndex(1);
    f.Combo9[0].setListIndex(3);
    f.Combo10[0].setListIndex(1);
    f.ComboMS[0].setListIndex(1);
    for (auto* c : {&f.Combo6[1], &f.Combo7[1], &f.Combo8[1], &f.Combo9[1], &f.Combo10[1], &f.ComboMS[1]})
        c->setListIndex(0);
    f.txtCellPressure.setText("3.6");
    f.txtPallTime.setText("20");
    f.ComboCold.setListIndex(1);
    f.txtTempComp.setText(" 25 ");
    f.ComboADFilter.setListIndex(1);  // the filter-on rates are shown
    f.ComboADRate1.setListIndex(2);
    f.txtDIPrevent.setText("10");
    f.datePicker.setDate(2024, 3, 5);
    f.timePicker.setTime(9, 5, 0);
    f.uPortTxt.setText("502");
    f.txtSubErr.setText("3");
    f.txtSubcommIntv.setText("100");
    f.txtSubWaitTime.setText("1000");
    f.ScanCtrl.setText("1");
    f.ScanInterval.setText("60");
    // One sensor list index per AI channel, eleven in all; channels 4 to 10 share index 12.
    const int sensors[11] = {24, 2, 16, 17, 12, 12, 12, 12, 12, 12, 12};
    for (int i = 0; i < 11; ++i) f.ChnlSensor[i].setListIndex(sensors[i]);
    // ChnlDis holds three banks of eleven: index i is the shown value, 11+i the zero and 22+i the
    // full. These match the offsets the dispatcher test gives its real-time, zero and full keys.
    for (int i = 0; i < 11; ++i) {
        const auto k = static_cast<std::size_t>(i);
        f.prjTxt[i].setText(std::to_string(1000 + i));
        f.ChnlDis[i].setText(" " + std::to_string(i) + " ");
        f.ChnlDis[11 + i].setText(std::to_string(100 + i));
        f.ChnlDis[22 + i].setText(std::to_string(20000 + i));
        st.VZero[k] = i;
        st.VFull[k] = 10000 + i;
        // Channel 3's current zero of -1 is the one value that makes the full window ask the group
        // question. passingWindow in the save test replaces it with 53.
        st.IZero[k] = i == 3 ? -1 : 50 + i;
        st.IFull[k] = 20000 + i;
        // Odd channels are disabled both in the state's flag and in the button caption, so the
        // file carries enabled and disabled channels.
        const bool off = i % 2 == 1;
        st.SysInfo.ChnlEnable[k] = off ? 0 : 1;
        f.cmdChnlEnable[i].setCaption(off ? "Disabled" : "Enabled");
    }
    // The save checks compare ChnlDis values against this base. The checks-test cases that set a
    // zero or full to 11056 expect an uncalibrated question.
    st.ZeroFullBase = 11056;
    for (int i = 0; i < 8; ++i) {
        f.txt_LeiCkeck[i].setText(std::to_string(200 + i));
        f.txt_AIUp[i].setText(std::to_string(900 + i));
        f.txt_AIDown[i].setText(std::to_string(-i));
        // The AQ types cycle through indexes 0, 1 and 2 across the eight channels.
        f.ComboType2[i].setListIndex(i % 3);
        f.txt_AQjust[i].setText(std::to_string(7 + i));
    }
    for (int i = 0; i < 16; ++i) {
        f.txt_AQM[i].setText(std::to_string(4000 + i));
        f.txt_AQV[i].setText(std::to_string(5000 + i));
    }
    // Only two of the AQ results are set, so the file holds both filled and empty result values.
    st.AQResultM10[2] = "OK2";
    st.AQResultM10[5] = "OK5";
}

// Empties every control and variable an image carries; the pickers hold
// 1 January 2000, midnight.
inline void clearWindow(app::Form1Controls& f, app::State& st) {
    // Every text box the image reads is emptied. The empty-window expected file has these items
    // written as zero.
    for (ui::TextBox* b : {&f.lblNUM, &f.txthardwarenum, &f.txtSeries, &f.txtModuleAddr, &f.txt_HardAddr,
                           &f.txtInnerVersion, &f.txtDevID, &f.txtPD_Tag, &f.txtCellPressure, &f.txtPallTime,
                           &f.txtTempComp, &f.txtDIPrevent, &f.uPortTxt, &f.txtSubErr, &f.txtSubcommIntv,
                           &f.txtSubWaitTime, &f.ScanCtrl, &f.ScanInterval})
        b->setText("");
    f.lblVersion.setCaption("");
    for (int i = 0; i < 4; ++i) f.txtIp[i].setText("");
    for (int i = 0; i < 6; ++i) f.txt_MAC[i].setText("");
    // An index of -1 deselects every serial list on both ports.
    for (int p = 0; p < 2; ++p)
        for (auto* c : {&f.Combo6[p], &f.Combo7[p], &f.Combo8[p], &f.Combo9[p], &f.Combo10[p], &f.ComboMS[p]})
            c->setListIndex(-1);
    f.ComboCold.setListIndex(-1);
    f.ComboADFilter.setListIndex(-1);
    f.ComboADRate.setListIndex(-1);
    f.ComboADRate1.setListIndex(-1);
    // Both rate lists end hidden as well as deselected, so neither counts as the shown one.
    f.ComboADRate.setVisible(false);
    f.ComboADRate1.setVisible(false);
    f.datePicker.setDate(2000, 1, 1);
    f.timePicker.setTime(0, 0, 0);
    for (int i = 0; i < 11; ++i) {
        f.ChnlSensor[i].setListIndex(-1);
        f.prjTxt[i].setText("");
        f.cmdChnlEnable[i].setCaption("");
    }
    // 33 covers all three banks of ChnlDis: shown value, zero and full for eleven channels.
    for (int i = 0; i < 33; ++i) f.ChnlDis[i].setText("");
    for (int i = 0; i < 8; ++i) {
        for (ui::TextBox* b : {&f.txt_LeiCkeck[i], &f.txt_AIUp[i], &f.txt_AIDown[i], &f.txt_AQjust[i]}) b->setText("");
        f.ComboType2[i].setListIndex(-1);
    }
    for (int i = 0; i < 16; ++i) {
        f.txt_AQM[i].setText("");
        f.txt_AQV[i].setText("");
    }
    st.VZero.fill(0);
    st.VFull.fill(0);
    st.IZero.fill(0);
    st.IFull.fill(0);
    st.ZeroFullBase = 0;
    st.SysInfo.ChnlEnable.fill(0);
    // Every AQ verification result array is emptied, the same seven arrays the dispatcher test
    // scans.
    for (auto* r : {&st.AQResultM0, &st.AQResultM10, &st.AQResultM20, &st.AQResultV5, &st.AQResultV10,
                    &st.AQResultT0, &st.AQResultF0})
        r->fill("");
}

// The window, dialogs, controls f, state st and logs come from LinkRig. The constructor repeats
// the list filling of start-up and link start, so the list indexes a test sets refer to the same
// items as in the program.
struct ImageRig : link::testing::LinkRig {
    ImageRig() {
        // what the start-up and the link start put into the lists
        window.w.shell.InitialComboBox();
        channels.ResetAQTypes();
    }
    ItemDispatcher& dispatcher() { return window.w.itemDispatcher; }
    ImageImport& imports() { return window.w.imageImport; }
    ImageSave& saves() { return window.w.imageSave; }
    // Applies one key and value through SetParamItem. The dispatcher tests expect a bad value to
    // show one message and leave one log line.
    void set(const std::string& key, const std::string& value) { dispatcher().SetParamItem(key, value); }

    // Collects only the texts of message boxes, in the order shown. File dialogs appear in
    // dialogs.shown() but not here: the full-window test sees two shown entries and one message.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : dialogs.messages()) out.push_back(m.text);
        return out;
    }
};

}  // namespace qmx::images::testing

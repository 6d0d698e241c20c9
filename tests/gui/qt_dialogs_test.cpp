// The real message boxes: caption, buttons, icon, the answer of Enter and
// Esc, and the core loop held while one is open.
#include "gui/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "gui/qt_loop.h"
#include "test_app.h"

namespace qmx::gui {
namespace {

using platform::Answer;
using platform::MessageButtons;
using platform::MessageIcon;

// What the user saw, and the key or button the user then used.
struct Seen {
    std::string title, text;
    std::vector<std::string> buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool loopHeld = false;
};

// Acts on the box once it is open (from inside its modal loop).
void whenOpen(QtLoop& loop, Seen& seen, std::function<void(QMessageBox&)> act) {
    QTimer::singleShot(0, [&loop, &seen, act] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) box = m;
        if (!box) {
            whenOpen(loop, seen, act);  // not open yet: look again
            return;
        }
        seen.title = box->windowTitle().toStdString();
        seen.text = box->text().toStdString();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) seen.buttons.push_back(b->text().toStdString());
        std::sort(seen.buttons.begin(), seen.buttons.end());
        seen.loopHeld = loop.held();
        act(*box);
    });
}

TEST(QtDialogsTest, MessageBoxesShowTheirButtonsAndAnswerEnterAndEscSafely) {
    test::app();
    QtLoop loop;
    QtDialogs dialogs(loop);
    struct Case {
        MessageButtons buttons;
        Qt::Key key;
        Answer expected;
        std::vector<std::string> shownButtons;
    };
    const std::vector<Case> cases = {
        {MessageButtons::Ok, Qt::Key_Escape, Answer::Ok, {"确定"}},
        {MessageButtons::OkCancel, Qt::Key_Escape, Answer::Cancel, {"取消", "确定"}},
        {MessageButtons::OkCancel, Qt::Key_Return, Answer::Ok, {"取消", "确定"}},
        {MessageButtons::YesNo, Qt::Key_Escape, Answer::No, {"否(&N)", "是(&Y)"}},
        {MessageButtons::YesNo, Qt::Key_Return, Answer::Yes, {"否(&N)", "是(&Y)"}},
    };
    for (const Case& c : cases) {
        Seen seen;
        whenOpen(loop, seen, [&](QMessageBox& box) { QTest::keyClick(&box, c.key); });
        const Answer a = dialogs.message({"确认写入参数？", "", c.buttons, MessageIcon::Question});
        EXPECT_EQ(a, c.expected) << static_cast<int>(c.buttons) << " key " << c.key;
        EXPECT_EQ(seen.title, "QmxSetW");
        EXPECT_EQ(seen.text, "确认写入参数？");
        EXPECT_EQ(seen.buttons, c.shownButtons);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_TRUE(seen.loopHeld);
    }
    EXPECT_FALSE(loop.held());
}

TEST(QtDialogsTest, ATitleOfItsOwnAndTheIconAreKept) {
    test::app();
    QtLoop loop;
    QtDialogs dialogs(loop);
    Seen seen;
    whenOpen(loop, seen, [](QMessageBox& box) { box.buttons().front()->click(); });
    EXPECT_EQ(dialogs.message({"通讯超时", "提示", MessageButtons::Ok, MessageIcon::Exclamation}), Answer::Ok);
    EXPECT_EQ(seen.title, "提示");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

// A message's line breaks as the box shows them: CR LF, LF CR, a CR or an
// LF alone is one break each; two in a row leave one empty line. The
// ZigBee write's refusal breaks its sentences with LF CR.
TEST(QtDialogsTest, EachLineBreakOfAMessageShowsAsOneBreak) {
    test::app();
    QtLoop loop;
    QtDialogs dialogs(loop);
    // The label's text and the height of its lines, written out whole.
    auto shown = [&](const std::string& text) {
        Seen seen;
        std::string label;
        int height = 0;
        whenOpen(loop, seen, [&](QMessageBox& box) {
            if (auto* l = box.findChild<QLabel*>("qt_msgbox_label")) {
                label = l->text().toStdString();
                height = l->heightForWidth(4000);
            }
            box.buttons().front()->click();
        });
        dialogs.message({text, "提示", MessageButtons::Ok, MessageIcon::Exclamation});
        return std::make_pair(label, height);
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"至少选择一个通信信道\n\rMAC地址不能全为零\n\rEXPANID地址不能全为零",
         "至少选择一个通信信道\nMAC地址不能全为零\nEXPANID地址不能全为零"},
        {"MAC地址不能全为零\n\rEXPANID地址不能全为零", "MAC地址不能全为零\nEXPANID地址不能全为零"},
        {"停止下位机运行并清除下位机指令\r\n\r\n是否确认？", "停止下位机运行并清除下位机指令\n\n是否确认？"},
        {"甲\r\n乙", "甲\n乙"},
        {"甲\r乙", "甲\n乙"},
        {"甲\n乙", "甲\n乙"},
        {"甲\n\r\n\r乙", "甲\n\n乙"},
        {"甲\r\n\r乙", "甲\n\n乙"},
        {"通讯超时", "通讯超时"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(shown(text).first, expected) << text;

    // The refusal of all-zero addresses: two lines, each as high as a
    // message of one line.
    const int oneLine = shown("MAC地址不能全为零").second;
    ASSERT_GT(oneLine, 0);
    EXPECT_EQ(shown("MAC地址不能全为零\n\rEXPANID地址不能全为零").second, 2 * oneLine);
    EXPECT_EQ(shown("至少选择一个通信信道\n\rMAC地址不能全为零\n\rEXPANID地址不能全为零").second, 3 * oneLine);
}

TEST(QtDialogsTest, CoreEventsDueWhileTheBoxIsOpenRunAfterTheHandlerReturns) {
    test::app();
    QtLoop loop;
    QtDialogs dialogs(loop);
    std::vector<std::string> order;
    loop.post([&] {
        loop.post([&] { order.push_back("posted before the box"); });
        Seen seen;
        whenOpen(loop, seen, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
        dialogs.message({"保存成功", "", MessageButtons::Ok, MessageIcon::Information});
        order.push_back("handler ends");
    });
    ASSERT_TRUE(loop.runUntil([&] { return order.size() == 2; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"handler ends", "posted before the box"}));
}

TEST(QtDialogsTest, FileFiltersTakeQtsForm) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"镜像文件 (*.txt)|*.txt|所有文件 (*.*)|*.*", "镜像文件 (*.txt);;所有文件 (*.*)"},
        {"升级文件|*.bin", "升级文件 (*.bin)"},
        {"图片|*.png;*.jpg", "图片 (*.png *.jpg)"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(QtDialogs::qtFilter(in).toStdString(), out) << in;
}

}  // namespace
}  // namespace qmx::gui

/*
 * Holds one date and time and checks every change before making it. The setters validate first,
 * copy the current value, replace only the date half or only the time half, and pass the result to
 * assign. Only assign raises Change, so the program's setters and the user's picks behave alike.
 * The design snapshot is copied back directly, so restoring it raises no Change.
 */
#include "ui/date_picker.h"

#include <cstdio>

#include "platform/failure.h"
#include "ui/form.h"

namespace qmx::ui {

namespace {

// Gregorian rule: 2000 is a leap year, and 1900 is not because it divides by 100 but not by 400.
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Expects a month of 1..12. validDate checks the month before calling, so the table is never
    // indexed out of range.
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

}  // namespace

DTPicker::DTPicker(Container& parent, std::string name, int index)
    : Widget(parent, std::move(name), index) {
    common_.back = colors::Window;
    common_.fore = colors::WindowText;
}

bool DTPicker::validDate(int year, int month, int day) {
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12) return false;
    return day >= 1 && day <= daysIn(year, month);
}

bool DTPicker::validTime(int hour, int minute, int second) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// For 1 January 2000 the month is below 3, so y = 1999. Then 1999+499-19+4+0+1 = 2484, and 2484 %
// 7 = 6, plus 1 gives 7, a Saturday.
int DTPicker::weekdayOf(int year, int month, int day) {
    // Sakamoto's method: 0 = Sunday.
    static constexpr int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = month < 3 ? year - 1 : year;
    return (y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7 + 1;
}

DateTime DTPicker::value() const {
    touch();
    return v_;
}
int DTPicker::year() const { return value().year; }
int DTPicker::month() const { return value().month; }
int DTPicker::day() const { return value().day; }
int DTPicker::hour() const { return value().hour; }
int DTPicker::minute() const { return value().minute; }
int DTPicker::second() const { return value().second; }
int DTPicker::weekday() const {
    DateTime v = value();
    return weekdayOf(v.year, v.month, v.day);
}

void DTPicker::assign(const DateTime& v) {
    // An equal value raises nothing. Otherwise the property change is reported before the Change
    // handler runs.
    if (v_ == v) return;
    v_ = v;
    changed("Value");
    raise(onChange);
}

void DTPicker::setDate(int year, int month, int day) {
    touch();
    // Checked before v_ is copied, so a failure leaves both the date and the time part as they
    // were.
    if (!validDate(year, month, day)) throw Failure(qmx::failtext::kInvalidPropertyValue, 380);
    DateTime v = v_;
    v.year = year;
    v.month = month;
    v.day = day;
    assign(v);
}

void DTPicker::setTime(int hour, int minute, int second) {
    touch();
    if (!validTime(hour, minute, second)) throw Failure(qmx::failtext::kInvalidPropertyValue, 380);
    DateTime v = v_;
    v.hour = hour;
    v.minute = minute;
    v.second = second;
    assign(v);
}

bool DTPicker::pickDate(int year, int month, int day) {
    if (!acceptsInput()) return false;
    // The focus moves before the date is checked, so an impossible date still leaves the focus on
    // the picker while the call throws.
    takeFocus();
    setDate(year, month, day);
    return true;
}

bool DTPicker::pickTime(int hour, int minute, int second) {
    if (!acceptsInput()) return false;
    takeFocus();
    setTime(hour, minute, second);
    return true;
}

void DTPicker::describe(const PropertyVisitor& v) const {
    v("Value", v_);
    describeState(v);
    describeLook(v);
}

void DTPicker::saveDesign() {
    Widget::saveDesign();
    design_ = v_;
}

void DTPicker::restoreDesign() {
    Widget::restoreDesign();
    v_ = design_;
}

}  // namespace qmx::ui

/*
 * Turns a window and its controls into text lines. Formatter renders each alternative a property
 * value can hold, and formatProperty dispatches to it through std::visit. dumpForm writes the
 * window's header and then one header per control, letting each describe itself through a visitor
 * that appends name=value pairs.
 */
#include "ui/dump.h"

#include <charconv>
#include <sstream>

namespace qmx::ui {

namespace {

std::string quote(const std::string& s) {
    std::string out = "\"";
    // Only these five characters are escaped. Every other byte, multibyte text included, is copied
    // unchanged.
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    out += '"';
    return out;
}

std::string number(double d) {
    char buf[64];
    // to_chars without a format gives the shortest text that reads back as the same double, so 0.1
    // is written 0.1 and 2.0 as 2.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

struct Formatter {
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(std::int64_t n) const { return std::to_string(n); }
    std::string operator()(double d) const { return number(d); }
    std::string operator()(const std::string& s) const { return quote(s); }
    std::string operator()(const Color& c) const { return c.toString(); }
    std::string operator()(const std::vector<std::string>& items) const {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out += ',';
            out += quote(items[i]);
        }
        return out + "]";
    }
    std::string operator()(const DateTime& t) const {
        std::string y = std::to_string(t.year);
        while (y.size() < 4) y.insert(y.begin(), '0');
        return y + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + " " + twoDigits(t.hour) + ":" +
               twoDigits(t.minute) + ":" + twoDigits(t.second);
    }
};

}  // namespace

std::string formatProperty(const PropertyValue& v) { return std::visit(Formatter{}, v); }

void dumpForm(const Form& form, std::ostream& out) {
    // Each pair starts with one space, so the line reads header Name=Value Name=Value.
    auto line = [&out](std::string_view name, const PropertyValue& v) {
        out << ' ' << name << '=' << formatProperty(v);
    };
    out << "Form " << form.name();
    form.describe(line);
    out << '\n';
    for (const Control* c : form.controls()) {
        // The container's name is written unquoted, unlike text properties. Controls follow the
        // order the window keeps them in.
        out << c->kind() << ' ' << c->displayName() << " Container=" << c->container().containerName();
        c->describe(line);
        out << '\n';
    }
}

std::string dumpForm(const Form& form) {
    std::ostringstream out;
    dumpForm(form, out);
    return out.str();
}

}  // namespace qmx::ui

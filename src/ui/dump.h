#pragma once
// A whole window as text: one line for the window, then one line per
// control in creation order, each with its properties in a fixed order:
//
//   Form Form1 Caption="Demo" Loaded=True Visible=True Enabled=True KeyPreview=True ActiveControl=""
//   OptionButton optComm(0) Container=fraComm Caption="串行" Value=True Enabled=True Visible=True ...
//   ComboBox ComPort Container=Form1 Text="COM1" ListIndex=0 List=["COM1","COM2"] ...
//
// Texts are double-quoted with \" \\ \n \r \t escaped; booleans read True
// or False; colours RGB(r,g,b) or System(Name); numbers in their shortest
// exact form. Dumping does not load the window.
#include <ostream>
#include <string>

#include "ui/form.h"

namespace qmx::ui {

void dumpForm(const Form& form, std::ostream& out);
std::string dumpForm(const Form& form);

// One property value as the dump writes it.
std::string formatProperty(const PropertyValue& v);

}  // namespace qmx::ui

#pragma once

class QWidget;

namespace korva::module {

// Enables or disables a panel and everything in it: edits become read-only
// (their text stays readable and selectable), every other control is
// disabled; inner panels are handled the same way first.
void HabilitaControles(QWidget* container, bool habilitado);

// Lays out a toolbar's controls left to right in ascending "Tag" (a dynamic
// property of each control), hidden ones leaving no gap. For each tag only
// the first control carrying it is placed.
void OrganizaBarraFerramentas(QWidget* barra);

} // namespace korva::module

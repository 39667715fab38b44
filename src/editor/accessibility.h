#pragma once
// What assistive technology sees of the editor window. The interfaces are made by a factory
// when a screen reader first asks, so a session without one builds none of them.

namespace vorrin {

// Installs the editor's interface factory; later calls do nothing.
void installEditorAccessibility();

} // namespace vorrin

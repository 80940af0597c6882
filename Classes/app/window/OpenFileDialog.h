// The open-file dialog, shown by zenity (run with an argument vector, never a
// shell). The filter has the Windows form: pairs of description and patterns
// ("Images\0*.png;*.jpg\0"), ended by an empty string.
#pragma once

#include <string>

// True and the chosen path when the user confirms; false, path untouched, on
// cancel or error. Without zenity it answers false and logs that once.
bool showOpenFileDialog(void* owner, std::string& path, const char* filter, const char* title);

// The program run as the dialog ("zenity"); tests put a stand-in there.
void setOpenFileDialogProgram(const std::string& program);

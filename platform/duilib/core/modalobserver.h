// Sees every modal window as it opens: the toolkit's modal windows, the
// message boxes and the file dialogs. Tests and automation answer them
// through it; the program installs none.
#pragma once

#include <functional>

class QWidget;

namespace DuiLib {

using ModalObserver = std::function<void(QWidget* dialog)>;

// An empty observer removes it.
void SetModalObserver(ModalObserver observer);
// Called by the toolkit once a modal window shows and its loop runs.
void NotifyModalShown(QWidget* dialog);

}  // namespace DuiLib

#pragma once

class QWidget;

// The modal question before a chat review's manual edits are thrown away.
namespace ChatDiscardAlert {

// True only when the user chooses "放弃更改"; Return, Escape and "继续编辑" keep the edits.
bool ask(QWidget* parent);

}  // namespace ChatDiscardAlert

#pragma once

// How a question before quitting is answered: quit now, keep running, or an answer that follows.
enum class TerminationReply { now, cancel, later };

#pragma once

// Lines are read in parallel on our own threads. Tesseract's LSTM layers ask OpenMP for teams of
// their own (with a fixed thread count that omp_set_num_threads does not change); inside our workers
// those threads only spin against each other (measured: a three-line image took 34 s instead of
// 0.3 s). With no active parallel levels allowed, every OpenMP region runs on the calling thread;
// the setting belongs to the thread, so each thread that reads makes it.
//
// A region of one thread still costs libgomp a team and a system call waking its barrier, and the
// LSTM opens one per layer and step of the line: on the threads that made this call, the regions
// Tesseract opens run straight on the thread instead (measured on a full page: a seventh of the
// reading's time).
void withoutOpenMpTeams();

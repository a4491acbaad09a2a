// The running program's own temporary folder, for files another program takes over later (a mail
// attachment that the mail program reads once the user sends): they stay until this program ends.
//
// Every running program has a folder of its own, readable by its user only, under a per-user folder in
// the system's temporary folder. A lock held for the program's life marks the folder as in use, so a
// folder left behind by a program that died is known by its free lock and removed at the next start.
#pragma once

#include <string>

namespace plat {

// A new, empty folder inside the program's temporary folder (made on first use), with a trailing '/';
// each caller gets a folder of its own, so files of the same name do not replace each other. "" when
// none can be made (the temporary folder is missing, not writable, or not the user's own).
std::string NewProgramTempSubfolder();

// Removes the program's temporary folder with everything in it; the next use makes a new one. The
// program's end does it by itself (a program that ends by returning from main or by exit). The folder
// belongs to the process that made it: a forked child that ends or calls this leaves it to its parent,
// and a child that asks for a subfolder gets one in a folder of its own.
void RemoveProgramTempFolder();

// Removes the folders of programs that ended without removing theirs (they died); folders of programs
// still running stay. The first NewProgramTempSubfolder of a program does it by itself.
void RemoveAbandonedProgramTempFolders();

// The per-user folder that holds the programs' folders, with a trailing '/' (made on demand).
std::string ProgramTempRoot();

} // namespace plat

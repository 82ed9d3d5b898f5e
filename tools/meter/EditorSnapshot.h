#pragma once

#include <string>

class CLS_QUORVEL;

// Draws the plug-in's editor as a host's window would show it after one more timer tick
// with the mouse outside, through the windowless editor host, and saves the picture as PNG.
// Returns an empty text on success, otherwise what went wrong.
std::string SaveEditorSnapshot(CLS_QUORVEL& plugin, const std::string& path);

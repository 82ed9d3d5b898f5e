#pragma once

class CLS_QUORVEL;

// Builds the meter's editor, 630 x 500 pixels, and attaches it to the plug-in: called once
// from the plug-in's constructor, after its parameters are declared.
void BuildQuorvelEditor(CLS_QUORVEL& plugin);

#pragma once
// The program's help document: a text file named after the executable with the extension
// "hlp", beside it, read into the Help object's topics.
class Help;
class String;

/// Reads the document that belongs to programPath (argv[0]): "<dir>/<base>.hlp". When it is
/// missing the help holds one topic that says so. False when the file could not be read.
bool LoadHelpDocument(Help& help, const String& programPath);
/// Reads a help document: lines "@topic <number> <title>" start a topic, the lines up to the
/// next one are its text; lines "@keywords <word>; <word>..." within a topic give the index's
/// keywords for it; lines starting with "#" before the first topic are comments. Topic
/// numbers are decimal, 1 to 999999; a malformed "@topic" line ends the topic before it and
/// its text is dropped. False when the file could not be opened.
bool ReadHelpFile(Help& help, const String& path);

// What the program prints. Text meant for people shows control characters
// escaped, so that a name from an archive cannot move the cursor, retitle
// the terminal or forge a line; JSON and entry contents go out exactly.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// Writing to the standard output failed (a full disk, a closed pipe).
class EOutputError : public std::runtime_error {
  public:
    EOutputError();
};

// Appends UTF-8 text to Out with the C0 controls, DEL, the C1 code points
// U+0080..U+009F and every byte that is no part of valid UTF-8 shown as \xHH.
void AppendPrintable(std::string& Out, std::string_view Text);

// Writes bytes to the standard output as they are; EOutputError on failure.
void WriteOut(std::string_view Bytes);
// One line of text for people on the standard output.
void PrintLine(std::string_view Text);
// The same line, line feed and all, appended to Out: for lines made on several
// threads and written together, in order.
void AppendLine(std::string& Out, std::string_view Text);
// Flushes the standard output; EOutputError when anything written to it was
// lost, also by an earlier write.
void FinishOutput();
// The standard output takes bytes unchanged (on Windows it would turn line
// feeds into CR LF).
void BinaryOutput();

// One message on stderr: the program's name, then the text, escaped. Going
// to a file or a pipe, messages that come in quick succession are held
// briefly and written together; the last are written at exit.
void PrintMessage(std::string_view Text);
// The same with Lead before the text, a word of the program's own that goes
// out as it is ("Warnung: "), so that the caller need not join them.
void PrintMessage(std::string_view Lead, std::string_view Text);
// One message as PrintMessage writes it, line feed and all, appended to Out;
// PrintMessages prints messages so made, together and in their order, as
// PrintMessage would print each.
void AppendMessage(std::string& Out, std::string_view Lead, std::string_view Text);
void PrintMessages(std::string_view Made);
// True where messages are held (stderr is no terminal), so that lines and
// messages made together do not meet on one screen in another order.
bool MessagesHeld();
// Writes the messages held now.
void FlushMessages();
// Writes the messages held now if the last write is as long ago as they are
// held at most: a command that works a long time without a message of its
// own (one large entry) calls it now and then, so that what it held goes
// out meanwhile rather than at its end.
void WriteDueMessages();

// Writes examples/demo.spr, the small archive a newcomer can open.
#include "SprBuilder.h"

#include <cstdio>
#include <string>

namespace {

// The lines differ only in their number, which gives the packer plenty of repeats to find.
std::string Text(const std::string& Title, int Lines) {
    std::string text = Title + "\n\n";
    for (int i = 1; i <= Lines; ++i)
        text += "Zeile " + std::to_string(i) + ": Der Zwerg zählt die Schätze im Gewölbe.\n";
    return text;
}

// Binary PPM: a text header, then three bytes per pixel, row by row. Red grows to the right and
// green downwards; at width 32 the last column gets 31 * 255 / 32 = 247.
std::string Pixels(int Width, int Height) {
    std::string data = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            data += char(x * 255 / Width);
            data += char(y * 255 / Height);
            data += char(128);
        }
    return data;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: kelvatar-make-demo ZIEL.spr\n");
        return 2;
    }
    // Names are Windows-1252 bytes: \xE4 ä, \xF6 ö, \xFC ü, \xDF ß, \xC4 Ä.
    TSprBuilder b(SprSignatureD, 0x5A);
    // AddDir returns the index that later calls take as parent or folder, so a parent has to be
    // added before its children.
    const auto data = b.AddDir("data");
    const auto sound = b.AddDir("sound", data);
    const auto music = b.AddDir("musik", sound);
    const auto gfx = b.AddDir("gfx");
    const auto menu = b.AddDir("men\xFC", gfx);
    const auto texts = b.AddDir("texte");

    b.AddPackedFile(data, "liesmich", ".txt", Text("Willkommen bei Kelvatar", 40));
    // Name and suffix are separate strings, and the suffix need not begin with a dot.
    b.AddFile(sound, "t\xFCr", "01.wav", std::string(4410, '\x80'));
    b.AddFile(sound, "t\xFCr", "02.wav", std::string(2205, '\x7F'));
    b.AddPackedFile(music, "gew\xF6lbe", ".mid", Text("MThd", 12));
    b.AddFile(gfx, "logo", ".ppm", Pixels(32, 32));
    b.AddPackedFile(menu, "start", ".ppm", Pixels(64, 48));
    b.AddPackedFile(menu, "\xC4nderungen", ".txt", Text("\xC4nderungen", 8));
    // The e after \xDF is written \x65 because a hex escape takes in all hex digits that follow
    // it.
    b.AddPackedFile(texts, "gr\xFC\xDF\x65", ".txt", Text("Gr\xFC\xDF\x65 aus dem Gew\xF6lbe", 25));
    // An empty stored entry: it has a record but adds no data bytes.
    b.AddFile(texts, "leer", ".txt", "");
    b.Write(argv[1]);
    return 0;
}

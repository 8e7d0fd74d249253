// Parses one variant of the GNOME Shell extension with the GJS that runs it:
//   gjs -m check_syntax.js legacy|esm FILE
// legacy: the file is a script (imports.*), compiled as a function body.
// esm: the file is an ES module, imported; outside gnome-shell its imports of the
// shell's own modules cannot resolve, and that ImportError is the sign that the
// whole module was parsed (a syntax error is reported before any import).
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import System from 'system';

const [kind, path] = ARGV;
const text = new TextDecoder().decode(GLib.file_get_contents(path)[1]);
let problem = null;
if (kind === 'legacy') {
    try {
        // eslint-disable-next-line no-new-func
        new Function(text);
    } catch (e) {
        problem = `${e.name}: ${e.message}`;
    }
} else if (kind === 'esm') {
    try {
        await import(Gio.File.new_for_path(path).get_uri());
        problem = 'the module loaded outside gnome-shell: it imports none of the shell\'s modules';
    } catch (e) {
        if (!(e.name === 'ImportError' && e.message.includes('resource:///org/gnome/shell/')))
            problem = `${e.name}: ${e.message}`;
    }
} else {
    problem = `unknown kind ${kind}`;
}
if (problem) {
    printerr(`${path}: ${problem}`);
    System.exit(1);
}
print(`ok: ${path} parses as ${kind}`);

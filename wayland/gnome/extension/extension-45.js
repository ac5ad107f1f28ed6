// The extension as GNOME Shell 45 and later load it: an ES module whose
// default export is the Shell's Extension class, enabled and disabled by it.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import {VelmoraService} from './service.js';

export default class VelmoraExtension extends Extension {
    enable() {
        this._service = new VelmoraService({Gio, GLib, Meta, Shell, Main, settings: this.getSettings()});
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}

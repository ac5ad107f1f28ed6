// The extension as GNOME Shell 43 and 44 load it: imports through the
// legacy importer, init() giving the object the Shell enables and disables.
'use strict';

const {Gio, GLib, Meta, Shell} = imports.gi;
const Main = imports.ui.main;
const ExtensionUtils = imports.misc.extensionUtils;
const {VelmoraService} = ExtensionUtils.getCurrentExtension().imports.service;

class VelmoraExtension {
    enable() {
        this._service = new VelmoraService({Gio, GLib, Meta, Shell, Main, settings: ExtensionUtils.getSettings()});
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}

// eslint-disable-next-line no-unused-vars
function init() {
    return new VelmoraExtension();
}

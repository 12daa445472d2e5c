// The canvas's device pixels per CSS pixel, which SDL asks for whenever it sizes the canvas:
// the page's choice (web/module.js) when it made one, else the screen's own ratio.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    if (Module['pinbloomPixelRatio']) return Module['pinbloomPixelRatio']();
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
  },
});

// Player data in the browser: the game's data folder (XDG_DATA_HOME) lives in emscripten's
// IndexedDB file system. It is read in before the game starts, and copied out after every
// committed unit (engine::PersistentFiles::Committed); copies never overlap, and one asked for
// while another runs follows it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  const folder = '/data';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  ENV.XDG_DATA_HOME = folder;
  addRunDependency('quoxle-data');
  FS.syncfs(true, function(error) {
    if (error) console.warn('Quoxle: stored player data could not be read: ' + error);
    Module.quoxleFilesLoaded = true;
    removeRunDependency('quoxle-data');
  });
  let saving = false, again = false;
  Module.quoxleSaves = 0;
  Module.quoxleSaveFiles = function() {
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function(error) {
      saving = false;
      if (error) console.warn('Quoxle: player data could not be stored: ' + error);
      else Module.quoxleSaves++;
      if (again) { again = false; Module.quoxleSaveFiles(); }
    });
  };
});

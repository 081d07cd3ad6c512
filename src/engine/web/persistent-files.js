// Player data in the browser: the game's data folder (XDG_DATA_HOME) lives in emscripten's
// IndexedDB file system. It is read in before the game starts, and copied out after every
// committed unit (engine::PersistentFiles::Committed); copies never overlap, and one asked for
// while another runs follows it.
//
// One page of the site at a time writes it, as one running game does on a desktop: the page
// claims the data (a Web Lock) before the game starts. A page that finds it claimed starts from
// what was stored, copies nothing out, and the game says it does not save; once the page holding
// the data is gone this one is given it, reads the stored data in again (the other page saved
// after this one read it), and only then says it holds the data (engine::InstanceLock): the game
// then writes its changes if nobody saved over what it read.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  const folder = '/data';
  const claim = 'quoxle-player-data';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  ENV.XDG_DATA_HOME = folder;
  Module.quoxleHoldsData = false;
  Module.quoxleSaves = 0;
  let saving = false, again = false, releasing = false, letGo = null;

  function readStored(then) {
    FS.syncfs(true, function(error) {
      if (error) console.warn('Quoxle: stored player data could not be read: ' + error);
      then();
    });
  }
  // Holds the claim until the game lets it go (after its last copy out) or the page goes.
  function hold() {
    return new Promise(function(resolve) { letGo = resolve; });
  }
  function release() {
    Module.quoxleHoldsData = false;
    if (letGo) letGo();
  }
  Module.quoxleReleaseData = function() {
    releasing = true;
    if (!saving) release();
  };
  Module.quoxleSaveFiles = function() {
    if (!Module.quoxleHoldsData) return;
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function(error) {
      saving = false;
      if (error) console.warn('Quoxle: player data could not be stored: ' + error);
      else Module.quoxleSaves++;
      if (again) { again = false; Module.quoxleSaveFiles(); }
      else if (releasing) release();
    });
  };
  function waitForTheOtherPage() {
    console.log('Quoxle: another page of the game holds the player data');
    navigator.locks.request(claim, function() {
      readStored(function() {
        Module.quoxleHoldsData = true;
        console.log('Quoxle: this page now holds the player data');
      });
      return hold();
    });
  }

  addRunDependency('quoxle-data');
  const started = function() { readStored(function() { removeRunDependency('quoxle-data'); }); };
  if (!navigator.locks) {
    // Plain http beyond this machine has no Web Locks: each page saves, as before there were two.
    console.warn('Quoxle: this browser cannot tell the pages of the game apart: each saves');
    Module.quoxleHoldsData = true;
    started();
    return;
  }
  // A reloaded page may start before the page it replaces has let go: it waits a moment.
  const wait = new AbortController();
  const timer = setTimeout(function() { wait.abort(); }, 1500);
  navigator.locks.request(claim, {signal: wait.signal}, function() {
    clearTimeout(timer);
    Module.quoxleHoldsData = true;
    started();
    return hold();
  }).catch(function() {
    if (Module.quoxleHoldsData) return;
    started();
    waitForTheOtherPage();
  });
});

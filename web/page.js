// The page around the program (placed before emscripten's script, in its
// scope): the mesh, the runs, the keys, clicks and taps, the animation
// frames that pace the program, and the picture and text screen it shows.
//
// ?frames=N runs in virtual time as blob-record --frames N does and leaves
// frame N on #screen. window.blob reports the run: state ("loading",
// "running", "ended"), frames presented so far, standard output so far.

(function () {
  'use strict';

  const kMaxFrames = 2147483647;  // as blob-record's --frames
  const kTextRows = 25, kTextColumns = 80;
  // Keys that put nothing in the PC's keyboard buffer on their own.
  const kSilentKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Hyper', 'Super',
                               'Fn', 'FnLock', 'CapsLock', 'NumLock', 'ScrollLock']);

  const element = (id) => document.getElementById(id);
  const stage = element('stage'), monitor = element('monitor'), view = element('view');
  const screen = element('screen'), textScreen = element('text-screen');
  const ended = element('ended'), runAgain = element('run-again'), status = element('status');
  const fileInput = element('file'), openButton = element('open'), fullScreen = element('full-screen');
  const screenContext = screen.getContext('2d');
  const viewContext = view.getContext('2d');
  const screenImage = screenContext.createImageData(screen.width, screen.height);

  // ?frames=N: a whole number 1 ... kMaxFrames, or a run in real time.
  const framesParameter = new URLSearchParams(location.search).get('frames');
  let virtualFrames = 0;
  if (framesParameter !== null) {
    const n = /^[0-9]{1,10}$/.test(framesParameter) ? Number(framesParameter) : 0;
    if (n >= 1 && n <= kMaxFrames) virtualFrames = n;
  }

  let state = 'loading';
  let output = '';        // the current run's standard output
  let mesh = null;        // the bytes of blob.x, null when there is none
  let meshName = 'blob.x';
  let run = null;         // the current run's promise
  let shownSerial = -1;   // the picture last drawn
  let textShown = null;   // the output last put on the text screen
  let meshSha256 = null;  // of the mesh the current run reads, once known

  window.blob = {
    get state() { return state; },
    get frames() { return state === 'loading' ? 0 : Module['_blob_frames'](); },
    get output() { return output; },
    get mesh_sha256() { return meshSha256; },
  };

  // Standard output, one byte at a time: the program's messages are ASCII.
  Module['stdout'] = (byte) => { if (byte !== null) output += String.fromCharCode(byte); };
  Module['stderr'] = Module['stdout'];
  Module['printErr'] = (text) => { console.warn(text); };
  Module['onAbort'] = (what) => { showStatus('The program stopped: ' + what); };

  const runtimeReady = new Promise((resolve) => { Module['onRuntimeInitialized'] = resolve; });

  function showStatus(text) { status.textContent = text; }

  // The stock mesh: inside the self-contained page, else blob.x beside it.
  async function stockMesh() {
    const embedded = '/stock/blob.x';
    if (FS.analyzePath(embedded).exists) return FS.readFile(embedded);
    try {
      const response = await fetch('blob.x');
      return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
    } catch (error) {
      return null;  // the program says it cannot open blob.x
    }
  }

  // Starts the program on the current mesh; resolves when it has ended.
  function start() {
    const path = '/blob.x';
    if (FS.analyzePath(path).exists) FS.unlink(path);
    if (mesh !== null) FS.writeFile(path, mesh);
    const hashed = mesh;
    meshSha256 = null;
    if (mesh !== null) blobModelImport.sha256Hex(mesh).then((hex) => { if (mesh === hashed) meshSha256 = hex; });
    output = '';
    shownSerial = -1;
    state = 'running';
    ended.hidden = true;
    showStatus((virtualFrames ? virtualFrames + ' frames in virtual time: ' : '') + meshName +
               '. Any key, click or tap ends it.');
    const thisRun = Module['ccall']('blob_run', null, ['number'], [virtualFrames], {async: true});
    run = thisRun;
    requestAnimationFrame(animationFrame);
    return thisRun.then(() => {
      if (run !== thisRun) return;
      run = null;
      state = 'ended';
      draw();
      ended.hidden = false;
      showStatus(meshName + ': ended.');
    });
  }

  // Ends the current run as a keystroke does and waits for its end.
  async function stop() {
    if (run === null) return;
    const ending = run;
    Module['_blob_press_key']();
    await ending;
  }

  // Files opened one after another are run one after another: each waits
  // for the run before it to end.
  let opening = Promise.resolve();
  function openMesh(file) {
    opening = opening.then(async () => {
      let bytes = new Uint8Array(await file.arrayBuffer());
      let name = file.name;
      if (!blobModelImport.inBlobLayout(bytes, name)) {
        // Another format: blob-import's mesh, named by its summary; a model
        // it cannot make leaves the run as it is.
        try {
          ({mesh: bytes, summary: name} = await blobModelImport.importModel(bytes, name));
        } catch (error) {
          showStatus(error.message);
          return;
        }
      }
      await stop();
      mesh = bytes;
      meshName = name;
      start();
    }).catch((error) => showStatus(`Cannot read ${file.name}: ${error.message}`));
  }

  // Each animation frame grants the program the time since the one before:
  // every retrace due since then runs, then the newest picture is drawn.
  function animationFrame() {
    if (state !== 'running') return;
    if (Module['_blob_animation_frame']()) {
      const resume = Module['blobResume'];
      Module['blobResume'] = null;
      resume();
    }
    draw();
    if (state === 'running') requestAnimationFrame(animationFrame);
  }

  function draw() {
    const serial = Module['_blob_picture_serial']();
    if (serial !== shownSerial) {
      shownSerial = serial;
      const graphics = Module['_blob_graphics_mode']() !== 0;
      view.hidden = !graphics;
      textScreen.hidden = graphics;
      const rgba = Module['_blob_rgba']();
      screenImage.data.set(HEAPU8.subarray(rgba, rgba + screenImage.data.length));
      screenContext.putImageData(screenImage, 0, 0);
      drawView();
    }
    if (output !== textShown) {
      textShown = output;
      textScreen.textContent = lastRows(output);
    }
  }

  // The text screen keeps the last 25 rows of 80 columns.
  function lastRows(text) {
    const rows = [];
    for (const line of text.split('\n')) {
      for (let i = 0; i === 0 || i < line.length; i += kTextColumns) rows.push(line.slice(i, i + kTextColumns));
    }
    return rows.slice(-kTextRows).join('\n');
  }

  // The whole-number prescale of #screen; the browser shrinks it smoothly.
  function drawView() {
    viewContext.imageSmoothingEnabled = false;
    viewContext.drawImage(screen, 0, 0, view.width, view.height);
  }

  // The monitor as large as the stage allows, 4:3, placed as the window
  // front end places its picture, in device pixels.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const place = Module['_blob_layout'](Math.round(stage.clientWidth * ratio),
                                         Math.round(stage.clientHeight * ratio)) >> 2;
    const [x, y, width, height, across, down] = HEAP32.subarray(place, place + 6);
    monitor.style.left = x / ratio + 'px';
    monitor.style.top = y / ratio + 'px';
    monitor.style.width = width / ratio + 'px';
    monitor.style.height = height / ratio + 'px';
    textScreen.style.fontSize = Math.min(height / kTextRows, width / (kTextColumns * 0.6)) / ratio + 'px';
    if (view.width !== screen.width * across || view.height !== screen.height * down) {
      view.width = screen.width * across;
      view.height = screen.height * down;
      drawView();
    }
  }

  function pressKey() {
    if (state === 'running') Module['_blob_press_key']();
  }

  document.addEventListener('keydown', (event) => {
    if (state !== 'running' || kSilentKeys.has(event.key) || event.isComposing) return;
    pressKey();
    if (!event.ctrlKey && !event.metaKey && !event.altKey) event.preventDefault();
  });
  // A click or a tap anywhere but on the page's own controls.
  document.addEventListener('pointerdown', (event) => {
    if (!event.target.closest('#toolbar, #ended')) pressKey();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && state !== 'loading') Module['_blob_page_hidden']();
  });

  // Run again, only for a click that began on the button: not the tap
  // that ended the run and brought the button up under the finger.
  let pressedOn = null;
  document.addEventListener('pointerdown', (event) => { pressedOn = event.target; }, true);
  runAgain.addEventListener('click', (event) => {
    if (state === 'ended' && (event.detail === 0 || pressedOn === runAgain)) start();
  });

  openButton.addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length > 0 && state !== 'loading') openMesh(fileInput.files[0]);
    fileInput.value = '';
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    const files = event.dataTransfer ? event.dataTransfer.files : [];
    if (files.length > 0 && state !== 'loading') openMesh(files[0]);
  });

  if (document.fullscreenEnabled) {
    fullScreen.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen();
      else document.documentElement.requestFullscreen().catch(() => {});
    });
    document.addEventListener('fullscreenchange', () => {
      fullScreen.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    });
  } else {
    fullScreen.hidden = true;
  }

  runtimeReady.then(async () => {
    layout();
    window.addEventListener('resize', layout);
    if (framesParameter !== null && virtualFrames === 0) {
      showStatus('?frames= needs a whole number from 1 to ' + kMaxFrames + '.');
      return;
    }
    mesh = await stockMesh();
    start();
  });
})();

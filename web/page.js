// SPDX-License-Identifier: MIT
// The page around the program, placed before emscripten's script and left
// as written: the mesh, the runs, the keys, clicks and taps, the animation
// frames that pace the program, and the picture, text screen and status
// line it shows. It hands emscripten the Module it starts from, and uses the
// script's FS and heap views once the program has loaded.
//
// ?frames=N runs in virtual time as blob-record --frames N does and leaves
// frame N on #screen and on the picture. window.blob reports the run: state
// ("loading", "running", "ended", or "failed" when the page cannot run the
// program), frames presented so far, standard output so far, and
// mesh_sha256: the SHA-256 of the mesh the run reads, null until known and
// for a mesh over 256 MB.

var Module = typeof Module === 'object' ? Module : {};  // a worker's Module kept

(function () {
  'use strict';
  if (typeof document === 'undefined') return;  // the script loaded by a worker

  const kMaxFrames = 2147483647;  // as blob-record's --frames
  const kTextRows = 25, kTextColumns = 80;
  const kMeshPath = '/blob.x';
  const kLayoutBytes = 4096;  // as much of an opened file as tells whether it is in blob's layout
  // mesh_sha256 is taken for a mesh up to this size (the digest wants the
  // whole file in memory), and null for a larger one.
  const kMaxHashedBytes = 256 * 2 ** 20;
  // Keys that put nothing in the PC's keyboard buffer on their own.
  const kSilentKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Hyper', 'Super',
                               'Fn', 'FnLock', 'CapsLock', 'NumLock', 'ScrollLock']);
  // The keys that work a focused control of the page.
  const kControlKeys = new Set(['Enter', ' ']);
  // The browser's own keys (F5, F11, F12 and the like).
  const kBrowserKey = /^F([1-9]|1[0-9]|2[0-4])$/;

  const element = (id) => document.getElementById(id);
  const stage = element('stage'), monitor = element('monitor'), view = element('view');
  const screen = element('screen'), textScreen = element('text-screen');
  const ended = element('ended'), runAgain = element('run-again'), status = element('status');
  const openButton = element('open'), fullScreen = element('full-screen');
  const play = element('play'), save = element('save'), record = element('record');
  const upChoice = element('up'), maxTriangles = element('max-triangles');
  const controls = [openButton, fullScreen, play, runAgain, save, record, upChoice, maxTriangles];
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
  // With reduced motion a run in real time holds its first frame until
  // Play; a run in virtual time has nothing to hold.
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');
  if (framesParameter !== null) play.hidden = true;

  let state = 'loading';
  let output = '';        // the current run's standard output
  let mesh = null;        // the Blob the program reads as blob.x, null when there is none
  let meshName = 'blob.x';  // the file it came from
  let meshSummary = '';   // for an imported model, what the importer made of it
  let notice = '';        // what the page last said of a file it could not open, before the run's status
  let run = null;         // the current run's promise
  let holding = false;    // the run in real time is held (Play shown): the program waits after a frame
  let shownSerial = -1;   // the picture last drawn
  let textShown = null;   // the output last put on the text screen
  let pictureOnly = false;  // the end of a ?frames run: the picture stays in view
  let ready = false;      // the program is loaded
  let meshSha256 = null;  // of the mesh the current run reads, once known

  window.blob = {
    get state() { return state; },
    get frames() {
      try {
        return ready ? Module['_blob_frames']() : 0;
      } catch (error) {
        return 0;  // the program stopped in a way that left it unusable
      }
    },
    get output() { return output; },
    get mesh_sha256() { return meshSha256; },
  };

  function showStatus(text) { status.textContent = text; }

  // The picture's name for a screen reader: which mesh, turning or still.
  function labelPicture() {
    const still = state !== 'running' || holding;
    view.setAttribute('aria-label', `The program's picture: ${meshName}, ${still ? 'still' : 'turning'}`);
  }

  // The page cannot run the program: one sentence, and the controls off.
  function fail(sentence) {
    if (state === 'failed') return;
    state = 'failed';
    run = null;
    showStatus(sentence);
    for (const control of controls) control.disabled = true;
    blobIntake.connect(() => {});  // a file dropped now leaves the sentence as it is
    ended.hidden = true;
  }

  // What stops the page before it starts. From disk only blob.html can run:
  // the browser lets no page opened from disk fetch index.wasm (nor report
  // that failure to it, as the script counts as another origin's).
  const selfContained = document.documentElement.dataset.stockMesh === 'embedded';
  if (typeof WebAssembly !== 'object') {
    fail('This browser cannot run WebAssembly, which the program needs.');
  } else if (location.protocol === 'file:' && !selfContained) {
    fail('Opened from disk, this page cannot load its program: open blob.html instead, or serve this folder (scripts/run-web).');
  }

  // Standard output, one byte at a time: the program's messages are ASCII.
  // Each whole line is in the status line as soon as it is written.
  Module['stdout'] = (byte) => {
    if (byte === null) return;
    output += String.fromCharCode(byte);
    if (byte === 10 && state === 'running') showRunStatus();
  };
  Module['stderr'] = Module['stdout'];
  Module['printErr'] = (text) => { console.warn(text); };
  // Emscripten's own words stay in the console; the visitor gets a sentence.
  Module['onAbort'] = (what) => {
    console.warn('blob:', what);
    if (state !== 'loading') fail('The program stopped unexpectedly; reload the page to run it again.');
    else fail('The program (index.wasm) could not be loaded; reload the page to try again.');
  };
  // What would otherwise fail silently: an emscripten promise rejected after
  // the page has already said what went wrong is not reported twice.
  window.addEventListener('unhandledrejection', (event) => {
    if (state === 'failed') event.preventDefault();
    else fail('The page met an error it did not expect; reload the page to try again.');
  });

  const runtimeReady = new Promise((resolve) => { Module['onRuntimeInitialized'] = resolve; });

  // The stock mesh: inside the self-contained page, else blob.x beside it
  // (asked for by the page's loader as the page is read, so that it comes
  // while emscripten loads the wasm), or null when there is none.
  const stockMeshFile = (async () => {
    if (selfContained || state === 'failed') return null;
    try {
      const response = await (window.blobStockResponse || fetch('blob.x'));
      return response.ok ? await response.blob() : null;
    } catch (error) {
      return null;  // the program says it cannot open blob.x
    }
  })();
  async function stockMesh() {
    const embedded = '/stock/blob.x';
    if (FS.analyzePath(embedded).exists) return new Blob([FS.readFile(embedded)]);
    return stockMeshFile;
  }

  // What the program wrote, on one line, and what the page adds to it.
  function messages() {
    const said = output.split('\n').map((line) => line.trim()).filter((line) => line !== '');
    if (Module['blobOutOfMemory']) said.push('The mesh needs more memory than the page can have.');
    return said.join(' ');
  }

  // While a run goes: what the page could not open, which mesh, what the
  // program wrote, why the picture is still, how it ends.
  function showRunStatus() {
    const said = messages();
    let why = '';
    if (holding && reducedMotion.matches && heldForMotion) why = ' The picture is still as this device asks for reduced motion: Play starts it.';
    else if (holding) why = ' Paused: Play goes on.';
    const name = meshName + (meshSummary ? ': ' + meshSummary : '');
    showStatus((notice ? notice + ' Showing ' : '') + (virtualFrames ? virtualFrames + ' frames in virtual time: ' : '') +
               name + (said ? ': ' + said : '.') + why + ' Any key, click or tap ends it.');
    labelPicture();
  }

  // Reading a big mesh, the share of it read so far, until its first frame
  // or the program's first word; then the run's status again.
  const kReadProgressBytes = 8 * 2 ** 20;
  let readShown = -1;
  function showReadProgress() {
    if (mesh === null || mesh.size < kReadProgressBytes) return;
    if (Module['_blob_frames']() >= 1 || output !== '') {
      if (readShown >= 0) showRunStatus();
      readShown = -1;
      return;
    }
    const percent = Math.floor(100 * Math.min(Module['blobReadBytes'] || 0, mesh.size) / mesh.size);
    if (percent === readShown) return;
    readShown = percent;
    showStatus(`Reading ${meshName}: ${percent} % of ${Math.round(mesh.size / 2 ** 20)} MB…`);
  }

  // Starts the program on the current mesh; resolves when it has ended. The
  // program reads blob.x straight from the Blob (page_library.js), a chunk
  // at a time as it goes.
  function start() {
    if (FS.analyzePath(kMeshPath).exists) FS.unlink(kMeshPath);
    if (mesh !== null) {
      FS.writeFile(kMeshPath, new Uint8Array(0));
      FS.lookupPath(kMeshPath).node.pageBlob = mesh;
    }
    const hashed = mesh;
    meshSha256 = null;
    if (mesh !== null && mesh.size <= kMaxHashedBytes) {
      mesh.arrayBuffer().then((bytes) => blobModelImport.sha256Hex(new Uint8Array(bytes)))
        .then((hex) => { if (mesh === hashed) meshSha256 = hex; }, () => {});
    }
    output = '';
    Module['blobOutOfMemory'] = false;
    Module['blobReadBytes'] = 0;
    readShown = -1;
    shownSerial = -1;
    pictureOnly = false;
    state = 'running';
    ended.hidden = true;
    holding = virtualFrames === 0 && reducedMotion.matches;
    heldForMotion = holding;
    play.disabled = false;
    record.disabled = !recordingPossible;
    showPlay();
    showRunStatus();
    let thisRun;
    try {
      thisRun = Module['ccall']('blob_run', null, ['number', 'number'], [virtualFrames, holding ? 1 : 0], {async: true});
    } catch (error) {
      thisRun = Promise.reject(error);
    }
    run = thisRun;
    animate();
    return thisRun.then(() => {
      if (run !== thisRun) return;
      run = null;
      state = 'ended';
      play.disabled = true;
      stopRecording();
      // A ?frames run leaves frame N in view, as blob-record's last PNG.
      pictureOnly = virtualFrames !== 0;
      shownSerial = -1;
      draw();
      ended.hidden = false;
      const said = messages();
      showStatus(meshName + ': ended.' + (said ? ' It said: ' + said : ''));
      labelPicture();
      runAgain.focus();
    }, (error) => {
      console.warn('blob:', error);
      if (run === thisRun) fail('The program stopped unexpectedly; reload the page to run it again.');
    });
  }

  // Ends the current run as a keystroke does and waits for its end.
  async function stop() {
    if (run === null) return;
    const ending = run;
    Module['_blob_press_key']();
    if (holding) release();
    await ending.catch(() => {});
  }

  // Files opened one after another are run one after another: each waits
  // for the run before it to end. The file itself is what the program
  // reads, or the mesh the importer makes of it on its worker while the
  // current run goes on. What cannot be opened gets a sentence, and the
  // status still names the mesh that is showing.
  let opening = Promise.resolve();
  function refuse(sentence) {
    notice = sentence;
    if (state === 'running') showRunStatus();
    else if (state === 'loading') startStock();
    else showStatus(`${sentence} ${meshName} was the last mesh shown.`);
  }
  function openChosen({ file, others, folder }) {
    if (state === 'failed') return;
    if (folder) {
      refuse(`${file.name} is a folder: choose or drop a model's file.`);
      return;
    }
    const more = others > 0 ? ` (${others + 1} files came: the page opens one at a time, the first.)` : '';
    showStatus(`Opening ${file.name}…${more}`);
    opening = opening.then(async () => {
      if (state === 'failed') return;
      let chosen = file;
      let summary = '';
      let head;
      try {
        head = new Uint8Array(await file.slice(0, kLayoutBytes).arrayBuffer());
      } catch (error) {
        refuse(`${file.name} cannot be read: it may be a folder, or gone.${more}`);
        return;
      }
      if (!blobModelImport.inBlobLayout(head, file.name)) {
        // Another format: the mesh blob-import makes of it with the page's
        // two options; a model it cannot make leaves the run as it is.
        const began = performance.now();
        const seconds = () => `${Math.floor((performance.now() - began) / 1000)} s`;
        let stage = null;
        const say = () => {
          if (stage === null) return;
          if (stage.stage === 'loading') {
            const mb = (n) => (n / 2 ** 20).toFixed(1);
            showStatus(`Loading the importer for ${file.name}: ${mb(stage.bytes)}${stage.total ? ` of ${mb(stage.total)}` : ''} MB…${more}`);
          } else {
            showStatus(`Making ${file.name} into a mesh (${seconds()}); ${meshName} turns meanwhile…${more}`);
          }
        };
        const ticking = setInterval(say, 1000);
        try {
          const made = await blobModelImport.importModel(file, file.name, importOptions(), (next) => { stage = next; say(); });
          chosen = new Blob([made.mesh]);
          summary = made.summary.replace(/^blob\.x: /, '').replace(` from ${file.name}`, '');
        } catch (error) {
          refuse(error.message + more);
          return;
        } finally {
          clearInterval(ticking);
        }
      }
      await stop();
      if (state === 'failed') return;
      mesh = chosen;
      meshName = file.name;
      meshSummary = summary;
      notice = more ? more.trim() : '';
      start();
    }).catch((error) => refuse(`${file.name} cannot be opened: ${error.message}`));
  }

  // The importer's two options as blob-import has them: which way is up
  // (+y, its own, when none is chosen) and at most how many triangles.
  function importOptions() {
    const most = Number(maxTriangles.value);
    return { up: upChoice.value, maxTriangles: Number.isInteger(most) && most > 0 ? most : 0 };
  }

  // Play and Pause: the first frame held (reduced motion), or a run paused.
  let heldForMotion = false;  // the hold is reduced motion's, not Pause's
  function showPlay() {
    play.textContent = holding ? 'Play' : 'Pause';
    play.setAttribute('aria-pressed', String(holding));
    if (state === 'running') showRunStatus();
  }
  // Lets the held run go on from where it stood, without making up the time.
  function release() {
    holding = false;
    heldForMotion = false;
    Module['_blob_hold'](0);
    showPlay();
    animate();
  }
  play.addEventListener('click', () => {
    if (state !== 'running') return;
    if (holding) release();
    else {
      holding = true;
      Module['_blob_hold'](1);
      showPlay();
    }
  });

  // Each animation frame grants the program the time since the one before:
  // every retrace due since then runs, then the newest picture is drawn. A
  // held run gets no more animation frames once its first frame is shown.
  // One animation frame is asked for at a time, whoever asks.
  let animationAsked = false;
  function animate() {
    if (!animationAsked) requestAnimationFrame(animationFrame);
    animationAsked = true;
  }
  function animationFrame() {
    animationAsked = false;
    if (state !== 'running') return;
    if (holding && Module['_blob_frames']() >= 1) {
      draw();
      return;
    }
    showReadProgress();
    if (Module['_blob_animation_frame']()) {
      const resume = Module['blobResume'];
      Module['blobResume'] = null;
      resume();
    }
    draw();
    if (state === 'running' && !(holding && Module['_blob_frames']() >= 1)) animate();
  }

  function draw() {
    const serial = Module['_blob_picture_serial']();
    if (serial !== shownSerial) {
      shownSerial = serial;
      const graphics = pictureOnly || Module['_blob_graphics_mode']() !== 0;
      view.hidden = !graphics;
      textScreen.hidden = graphics;
      const rgba = Module['_blob_rgba']();
      screenImage.data.set(HEAPU8.subarray(rgba, rgba + screenImage.data.length));
      screenContext.putImageData(screenImage, 0, 0);
      drawView();
      save.disabled = !graphics || !blobPicturePng.available;
      if (recording) recording.track.requestFrame();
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

  // The width of a character of the text screen's font, in ems, measured
  // once the font is there.
  let characterWidth = 0;
  function measureCharacter() {
    const probe = document.createElement('span');
    probe.textContent = 'M'.repeat(kTextColumns);
    probe.style.fontSize = '100px';
    probe.style.position = 'absolute';
    probe.style.visibility = 'hidden';
    textScreen.after(probe);
    probe.style.fontFamily = getComputedStyle(textScreen).fontFamily;
    characterWidth = probe.getBoundingClientRect().width / kTextColumns / 100;
    probe.remove();
  }

  // The monitor as large as the stage allows, 4:3, placed as the window
  // front end places its picture, in device pixels. The text screen's font
  // fits 80 columns and 25 rows inside its padding (0.4em across, 0.2em
  // down, on each side).
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const place = Module['_blob_layout'](Math.round(stage.clientWidth * ratio),
                                         Math.round(stage.clientHeight * ratio)) >> 2;
    const [x, y, width, height, across, down] = HEAP32.subarray(place, place + 6);
    monitor.style.left = x / ratio + 'px';
    monitor.style.top = y / ratio + 'px';
    monitor.style.width = width / ratio + 'px';
    monitor.style.height = height / ratio + 'px';
    monitor.hidden = false;  // shown once placed, so that placing it moves nothing in view
    if (characterWidth === 0) measureCharacter();
    const fontSize = Math.min(height / (kTextRows + 0.4), width / (kTextColumns * characterWidth + 0.8)) / ratio;
    textScreen.style.fontSize = Math.floor(fontSize * 100) / 100 + 'px';
    if (view.width !== screen.width * across || view.height !== screen.height * down) {
      view.width = screen.width * across;
      view.height = screen.height * down;
      drawView();
    }
  }

  // The stage's size in device pixels changes with the window, with the
  // toolbar's height (a status line that wraps) and with the device pixel
  // ratio alone (a zoom, another screen), which the device-pixel box reports;
  // where there is no such box, each ratio is watched until it changes.
  function watchStage() {
    const observer = new ResizeObserver(() => layout());
    try {
      observer.observe(stage, { box: 'device-pixel-content-box' });
    } catch (error) {
      observer.observe(stage);
      const watchPixelRatio = () => {
        matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
          layout();
          watchPixelRatio();
        }, { once: true });
      };
      watchPixelRatio();
    }
  }

  function pressKey() {
    if (state === 'running') Module['_blob_press_key']();
  }

  // The keys a person aims at the page or the browser rather than at the
  // program: moving focus, working a focused control or typing into it, leaving full screen,
  // the browser's own keys and shortcuts.
  function pageKey(event) {
    if (event.key === 'Tab') return true;
    // Every key typed into the importer's options is theirs.
    if (event.target.closest && event.target.closest('input, select, textarea')) return true;
    if (kControlKeys.has(event.key) && event.target.closest && event.target.closest('button, input, a')) return true;
    if (event.key === 'Escape' && document.fullscreenElement) return true;
    if (kBrowserKey.test(event.key)) return true;
    return (event.ctrlKey || event.metaKey || event.altKey) && !event.getModifierState('AltGraph');
  }

  // The Enter or Space that ended a run, still held down, does not work Run
  // again when the button takes the focus under it.
  const endingKeys = new Set();
  document.addEventListener('keydown', (event) => {
    if (state !== 'running' || kSilentKeys.has(event.key) || event.isComposing || pageKey(event)) return;
    pressKey();
    if (holding) release();
    endingKeys.add(event.key);
    event.preventDefault();
  });
  document.addEventListener('keyup', (event) => { endingKeys.delete(event.key); });
  // A click or a tap anywhere but on the page's own controls.
  document.addEventListener('pointerdown', (event) => {
    if (!event.target.closest('#toolbar, #ended')) {
      pressKey();
      if (holding && state === 'running') release();
    }
  });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && state !== 'loading' && state !== 'failed') Module['_blob_page_hidden']();
  });

  // Run again, only for a click that began on the button (not the tap that
  // ended the run and brought the button up under the finger) or for a key
  // pressed on it.
  let pressedOn = null;
  document.addEventListener('pointerdown', (event) => { pressedOn = event.target; }, true);
  runAgain.addEventListener('click', (event) => {
    const byKey = event.detail === 0;
    if (state === 'ended' && (byKey ? !endingKeys.has('Enter') && !endingKeys.has(' ') : pressedOn === runAgain)) start();
  });

  // A file the visitor saves: `blob` downloaded as `name`.
  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // Save picture: the picture in view as blob-record --png writes it.
  save.addEventListener('click', async () => {
    if (!ready) return;
    const pixels = HEAPU8.slice(Module['_blob_pixels'](), Module['_blob_pixels']() + screen.width * screen.height);
    const dac = HEAPU8.slice(Module['_blob_palette'](), Module['_blob_palette']() + 768);
    const frame = Module['_blob_frames']();
    download(await blobPicturePng.encode(pixels, dac), `blob-frame-${String(frame).padStart(4, '0')}.png`);
  });

  // Record: the picture in view as WebM, a frame for each picture the page
  // shows, for as long as it is on; the recording is downloaded at its end.
  const recordingPossible = typeof MediaRecorder === 'function' && typeof view.captureStream === 'function' &&
    ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'].some((type) => MediaRecorder.isTypeSupported(type));
  record.hidden = !recordingPossible;
  let recording = null;  // {recorder, track, parts}
  function startRecording() {
    const type = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'].find((t) => MediaRecorder.isTypeSupported(t));
    const stream = view.captureStream(0);
    const parts = [];
    const recorder = new MediaRecorder(stream, { mimeType: type });
    recorder.ondataavailable = (event) => { if (event.data.size > 0) parts.push(event.data); };
    recorder.onstop = () => {
      stream.getTracks().forEach((track) => track.stop());
      if (parts.length > 0) download(new Blob(parts, { type: 'video/webm' }), 'blob.webm');
    };
    recording = { recorder, track: stream.getVideoTracks()[0], parts };
    recorder.start(1000);
    recording.track.requestFrame();
    record.textContent = 'Stop recording';
    record.setAttribute('aria-pressed', 'true');
  }
  function stopRecording() {
    if (recording === null) return;
    recording.recorder.stop();
    recording = null;
    record.textContent = 'Record';
    record.setAttribute('aria-pressed', 'false');
    record.disabled = state !== 'running';
  }
  record.addEventListener('click', () => {
    if (recording) stopRecording();
    else if (state === 'running') startRecording();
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
    if (state === 'failed') return;
    ready = true;
    await document.fonts.ready;
    layout();
    watchStage();
    if (framesParameter !== null && virtualFrames === 0) {
      state = 'ended';
      showStatus('?frames= needs a whole number from 1 to ' + kMaxFrames + '.');
      return;
    }
    stock = await stockMesh();
    // A file chosen before the program ran is the first it shows; the stock
    // mesh only where there is none, or it cannot be opened.
    if (!blobIntake.waiting) startStock();
    blobIntake.connect(openChosen);
    keepForOffline();
  });

  let stock = null;
  function startStock() {
    if (state !== 'loading') return;
    mesh = stock;
    start();
  }

  // A second visit works offline: the service worker beside a served page
  // keeps its files (not for blob.html, which needs none, nor from disk).
  function keepForOffline() {
    if (selfContained || !('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('service-worker.js').catch((error) => console.info('blob: no service worker:', error.message));
  }
})();

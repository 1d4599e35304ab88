// SPDX-License-Identifier: MIT
// The program's ways to wait on the page: it is suspended (ASYNCIFY) while
// the page does what it waits for.
mergeInto(LibraryManager.library, {
  // A wait for time: the page keeps the function that resumes it, for the
  // animation frame that ends the wait.
  blob_page_sleep: function() {
    Asyncify.handleSleep(function(resume) {
      Module['blobResume'] = resume;
    });
  },

  // The heap's growth, as emscripten makes it.
  $blobGrowHeap: LibraryManager.library.emscripten_resize_heap,
  $blobGrowHeap__deps: LibraryManager.library.emscripten_resize_heap__deps,

  // A heap that cannot grow (the mesh needs more memory than the page can
  // have) is noted for the page, which says so: the reader itself only says
  // "Invalid object!".
  emscripten_resize_heap__deps: ['$blobGrowHeap'],
  emscripten_resize_heap: function(requestedSize) {
    if (blobGrowHeap(requestedSize)) return true;
    Module['blobOutOfMemory'] = true;
    return false;
  },

  // The C library's reads, as emscripten makes them.
  $blobFileSystemRead: LibraryManager.library.fd_read,
  $blobFileSystemRead__deps: LibraryManager.library.fd_read__deps,

  // A read of a file whose node the page gave a Blob (node.pageBlob: the
  // file a visitor opened, or the stock mesh): the program waits while the
  // Blob's bytes at the stream's position are read, as many as the C
  // library asks for and no more. So the file is read no further than the
  // mesh reader goes, and only its current chunk is in memory. Any other
  // file is read as emscripten reads it.
  fd_read__sig: 'iiiii',
  fd_read__deps: ['$blobFileSystemRead', '$FS', '$Asyncify'],
  fd_read: function(fd, iov, iovcnt, pnum) {
    var stream = FS.getStream(fd);
    var blob = stream && stream.node && stream.node.pageBlob;
    if (!blob) return blobFileSystemRead(fd, iov, iovcnt, pnum);
    return Asyncify.handleSleep(function(wakeUp) {
      var buffers = [], wanted = 0;
      for (var i = 0; i < iovcnt; i++) {
        var length = HEAPU32[(iov + i * 8 + 4) >> 2];
        buffers.push([HEAPU32[(iov + i * 8) >> 2], length]);
        wanted += length;
      }
      var from = Math.min(stream.position, blob.size);
      blob.slice(from, Math.min(blob.size, from + wanted)).arrayBuffer().then(function(read) {
        var bytes = new Uint8Array(read), done = 0;
        for (var j = 0; j < buffers.length && done < bytes.length; j++) {
          var n = Math.min(buffers[j][1], bytes.length - done);
          HEAPU8.set(bytes.subarray(done, done + n), buffers[j][0]);
          done += n;
        }
        stream.position = from + done;
        Module['blobReadBytes'] = stream.position;  // for the page's progress on a big mesh
        HEAPU32[pnum >> 2] = done;
        wakeUp(0);
      }, function() {
        wakeUp({{{ cDefine('EIO') }}});  // the file is gone or cannot be read: ferror
      });
    });
  },
});

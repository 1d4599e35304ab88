// The program's one way to wait on the page: it is suspended (ASYNCIFY) and
// the page keeps the function that resumes it, for the animation frame that
// ends the wait.
mergeInto(LibraryManager.library, {
  blob_page_sleep: function() {
    Asyncify.handleSleep(function(resume) {
      Module['blobResume'] = resume;
    });
  },
});

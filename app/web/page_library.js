// Script functions the page's C libraries call by name: SDL's sound code resumes its audio context
// through autoResumeAudioContext and calls its mixing callback through dynCall.
mergeInto(LibraryManager.library, {
  cr_web_keep_script_functions: function() {},
  cr_web_keep_script_functions__deps: ['$autoResumeAudioContext', '$dynCall'],
});

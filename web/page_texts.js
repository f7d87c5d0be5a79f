// The page's own texts: statuses and failures of the browser side. Everything about a plan or a
// roster comes from the core module; these only say what the page itself did or could not do.
var PAGE_TEXTS = {
  coreMissing: '계획 모듈을 불러오지 못했습니다. 페이지 파일이 손상되었을 수 있으니 파일을 다시 받아 열어 보세요.',
  coreFailed: '계획 모듈을 시작하지 못했습니다. 브라우저가 WebAssembly를 지원하는지 확인하고, 최신 Chrome, Edge, Firefox, Safari에서 다시 열어 보세요.',
  coreCallFailed: '계획을 세우는 중에 모듈이 멈췄습니다. 입력한 이름은 그대로 있습니다. 이름을 고치면 다시 계획을 세웁니다. 같은 일이 되풀이되면 입력한 이름을 줄여 보세요.',
  noPlan: '계획을 세우지 못했습니다. 이름을 고치면 다시 세웁니다.',
  plannerDied: '계획을 세우던 중에 계획 모듈이 멈췄습니다(기기의 메모리가 모자랐을 수 있습니다). 입력한 이름은 그대로 있고 모듈을 다시 시작했습니다. 이름을 줄이거나 고치면 다시 계획을 세웁니다.',
  fileCopyStorage: '이 페이지를 파일로 열었습니다. 입력한 이름은 이 브라우저에 보관되는데, 이 브라우저로 연 다른 HTML 파일도 그것을 읽을 수 있습니다. 웹에 올린 사본은 이름을 그 사이트에만 보관합니다.',
  textFailed: '글을 만들지 못했습니다. 이름을 고쳐 계획을 다시 세운 뒤 다시 눌러 보세요.',
  nameLength: function (n) { return ' (' + n + '자)'; },
  showRest: function (n) { return '나머지 ' + n + '명 보기'; },
  todayHeading: '오늘의 계획',
  shareLinkNote: '링크의 # 뒤에 이름 목록이 들어 있습니다. 이 사이트는 그 부분을 받지 않지만, 링크를 거쳐 가는 곳(채팅 앱 등)은 읽을 수 있습니다.',
  shareFileNote: '파일로 연 페이지의 링크는 친구에게 없는 파일을 가리키므로, 링크 대신 이름목록 파일을 보냅니다.',
  linkCopied: '링크를 복사했습니다. 채팅 등에 붙여 넣어 보내세요.',
  linkTooLong: '이름 목록이 너무 길어 링크로 보낼 수 없습니다. 이름목록 파일로 저장해 보내세요.',
  linkUnencodable: '이름에 링크에 담을 수 없는 글자가 있습니다. 이름을 고치거나 이름목록 파일로 저장해 보내세요.',
  linkBroken: '링크에 담긴 이름 목록을 읽을 수 없습니다. 링크가 잘리지 않았는지 보낸 사람에게 확인해 보세요. 보관한 이름은 그대로입니다.',
  linkOffer: '링크로 받은 이름 목록의 계획입니다. 보관한 이름 목록을 이 목록으로 바꿀까요?',
  linkDismiss: '닫기',
  // The points of the missions ticked today, and how many of them.
  ticksDone: function (done, all, points) { return '한 미션 점수 : ' + points + ' (' + all + '개 중 ' + done + '개)'; },
  // The period so far: every day before today as planned, and today's missions ticked.
  periodSoFar: function (points) { return '기간 점수 지금까지 : ' + points + ' (어제까지 계획 점수 + 오늘 한 미션 점수)'; },
  ticksNotKept: '저장 공간을 쓸 수 없어 한 미션 표시가 다음 방문 때 남지 않습니다.',
  fileRead: function (name, count) {
    return '"' + name + '" 파일을 읽었습니다. 이름 ' + count + '개를 칸에 채웠습니다.';
  },
  fileNotPlanned: function (name) {
    return '"' + name + '" 파일로는 계획을 세울 수 없어 칸을 바꾸지 않았습니다.';
  },
  fileReadFailed: function (name) {
    return '"' + name + '" 파일을 읽지 못했습니다. 파일이 있는지, 다른 프로그램이 쓰고 있지 않은지 확인한 뒤 다시 열어 보세요.';
  },
  fileNoNames: function (name) {
    return '"' + name + '" 파일에는 이름이 하나도 없어 칸을 바꾸지 않았습니다. 이름목록 파일이 맞는지 확인해 보세요.';
  },
  undoFile: '되돌리기',
  fileUndone: '파일을 열기 전의 이름으로 되돌렸습니다.',
  heldField: function (n) {
    return '이 칸에는 ' + n + '자가 들어 있어 칸에 다 보이지 않습니다. 계획에는 모두 씁니다.';
  },
  heldClear: '이 칸 비우기',
  dropOnlyOne: '파일을 여러 개 놓았습니다. 첫 번째 파일만 읽었습니다.',
  storageOff: '이 브라우저에서는 저장 공간을 쓸 수 없어, 입력한 이름이 다음 방문 때 남지 않습니다. 이름목록 파일로 저장해 두세요.',
  storageFull: '저장 공간이 가득 차서 입력한 이름을 보관하지 못했습니다. 다음 방문 때 남지 않으니 이름목록 파일로 저장해 두세요.',
  copied: '복사했습니다',
  copyFailed: '복사하지 못했습니다. 브라우저가 클립보드 쓰기를 막았습니다. CSV 파일 받기를 쓰거나 브라우저의 클립보드 권한을 허용해 주세요.',
  downloadFailed: '파일을 만들지 못했습니다. 브라우저의 다운로드 설정을 확인해 주세요.',
  rosterFileName: '이름목록.txt',
  csvFileName: '미션계획.csv'
};

Const y: String = '' = '';

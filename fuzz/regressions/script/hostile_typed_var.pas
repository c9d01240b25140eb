var n: Integer = 'x';
begin end.
